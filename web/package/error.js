// What every failure of the module is thrown as: its result code and message, as the
// native command reports them ("not a metafile", -9).
export class MetafilterError extends Error {
  constructor(code, message) {
    super(message || `result ${code}`);
    this.name = 'MetafilterError';
    this.code = code;
  }
}
