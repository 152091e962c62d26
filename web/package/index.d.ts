// Types of the package's ES modules (index.js, engine.js, error.js).

/** A failure of the module: its result code (-9 "not a metafile", ...) and message. */
export class MetafilterError extends Error {
  readonly name: 'MetafilterError';
  readonly code: number;
  constructor(code: number, message: string);
}

export type Bytes = ArrayBuffer | ArrayBufferView;

export interface InfoOptions {
  /** Dots per inch (default 96; 0 = the file's own). */
  dpi?: number;
}

export interface PictureInfo {
  format: 'wmf' | 'emf';
  width: number;
  height: number;
  bitsPerPixel: number;
  sizeInBytes: number;
  xResolution: number;
  yResolution: number;
}

export interface RenderOptions extends InfoOptions {
  /** Width in pixels (an EMF; given alone, the height keeps the aspect). */
  width?: number;
  /** Height in pixels. */
  height?: number;
  /**
   * Played onto this colour instead of white, as the command's --background: 0xRRGGBB, or
   * '#rgb', '#rrggbb', 'rgb(r, g, b)' (numbers or percentages), a CSS colour name, any
   * letter case; a colour that is not opaque ('none', 'transparent', 'rgba(0, 0, 0, 0)')
   * is the same as `transparent`.
   */
  background?: string | number;
  /** Alpha 0 where the picture drew nothing (two plays, onto white and onto black). */
  transparent?: boolean;
}

export interface RecordTally {
  /** 'EMR_POLYGON16', or 'record 0x1234' for a type without a name. */
  record: string;
  played: number;
  skipped: number;
  malformed: number;
}

export interface FontUse {
  /** The face the picture asked for ('' for the default font). */
  face: string;
  /** The family that drew it; '' when nothing could. */
  family: string;
  match: 'named' | 'substitute' | 'closest' | 'missing';
}

export interface PlaybackReport {
  records: { played: number; skipped: number; malformed: number };
  recordTypes: RecordTally[];
  fonts: FontUse[];
  /** The budgets that stopped the playback: 'memory', 'work'. */
  budgetsHit: string[];
  recordsStopped: number;
  /** Font files fetched for this picture. */
  fontsFetched: string[];
}

export interface RenderedPicture {
  width: number;
  height: number;
  /** RGBA, top row first. */
  data: Uint8ClampedArray;
  /** The pixels as ImageData where the environment has it, else null. */
  imageData: ImageData | null;
  xResolution: number;
  yResolution: number;
  report: PlaybackReport;
  /** The module's heap after the call, in bytes: it grows as pictures need, up to 1 GiB. */
  heapBytes: number;
  /** How long the module took to draw it (the last play, once its fonts were there), in ms. */
  renderMs: number;
}

export interface EngineSetup {
  /** Where the font files are (default: the package's fonts/ folder). */
  fontBaseUrl?: string;
  /** Fetches a font file by name, in place of fetching it from fontBaseUrl. */
  fetchFont?: (fileName: string) => Promise<ArrayBuffer | Uint8Array>;
  /** Where metafilter.wasm is (default: beside the package's files). */
  wasmUrl?: string;
  wasmBinary?: ArrayBuffer | Uint8Array;
}

export interface Engine {
  info(bytes: Bytes, options?: InfoOptions): Promise<PictureInfo>;
  /** The pixels without imageData. */
  render(bytes: Bytes, options?: RenderOptions): Promise<Omit<RenderedPicture, 'imageData'>>;
  /** The font files fetched so far. */
  fonts(): string[];
}

/** The engine in the calling thread. */
export function loadEngine(setup?: EngineSetup): Promise<Engine>;

/** The engine in a Web Worker of its own. */
export class MetafilterWorker {
  constructor(setup?: Omit<EngineSetup, 'fetchFont'> & { workerUrl?: string | URL });
  info(bytes: Bytes, options?: InfoOptions): Promise<PictureInfo>;
  render(bytes: Bytes, options?: RenderOptions): Promise<RenderedPicture>;
  terminate(): void;
}

/** info() in a shared Web Worker. */
export function info(bytes: Bytes, options?: InfoOptions): Promise<PictureInfo>;
/** render() in a shared Web Worker. */
export function render(bytes: Bytes, options?: RenderOptions): Promise<RenderedPicture>;
