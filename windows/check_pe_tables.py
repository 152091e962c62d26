#!/usr/bin/env python3
"""Checks the export and import tables of the Windows build's DLLs:

    check_pe_tables.py OBJDUMP metafilter.dll imgkernel.dll

- metafilter.dll exports 102 slots from ordinal 1: DllMain at 1, fltInfo, fltLoad and
  fltSave at 100 to 102, nothing in 2 to 99;
- it imports from imgkernel.dll by ordinal only, and only ordinals of the kernel's services;
- imgkernel.dll exports each service by name at its ordinal, and nothing else but the
  host-only services (the test hooks are exported by the testing flavour only).
Prints every problem found and exits 1 when there is one.
"""
import re
import subprocess
import sys

MODULE_EXPORTS = {1: "DllMain", 100: "fltInfo", 101: "fltLoad", 102: "fltSave"}
KERNEL_SERVICES = {
    100: "KernelAccessBitmap", 101: "KernelAllocateBitmap", 117: "KernelCreateBitmapDC",
    120: "KernelDeleteBitmapDC", 123: "KernelFillBitmap", 125: "KernelFreeBitmap",
    129: "KernelGetBitmapRow", 134: "KernelInitBitmap", 141: "KernelReleaseBitmap",
    174: "KernelAllocMemory", 179: "KernelFreeMemory", 188: "KernelCloseFile",
    189: "KernelOpenFile", 190: "KernelReadFile", 191: "KernelSeekFile", 192: "KernelWriteFile",
}

# Exported by name for hosts alone (kernel_host_api.h); the module never imports it.
KERNEL_HOST_SERVICES = {"KernelReplaceFillColour"}


def dump(objdump, path):
    return subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout


def exports(text):
    """-> (ordinal base, slot count, {ordinal: name or None} for every filled slot)."""
    base = int(re.search(r"^Ordinal Base\s+(\d+)", text, re.M).group(1))
    slots = int(re.search(r"Export Address Table\s+([0-9a-fA-F]+)", text).group(1), 16)
    filled = {}
    table = text.split("Export Address Table -- Ordinal Base", 1)[1].split("\n\n", 1)[0]
    for m in re.finditer(r"\[\s*(\d+)\] \+base\[\s*(\d+)\]\s+([0-9a-fA-F]+) Export RVA", table):
        if int(m.group(3), 16) != 0:
            filled[int(m.group(2))] = None
    names = text.split("[Ordinal/Name Pointer] Table", 1)[1].lstrip("\n").split("\n\n", 1)[0]
    for m in re.finditer(r"^\s*\[\s*(\d+)\] (\S+)$", names, re.M):
        filled[int(m.group(1)) + base] = m.group(2)
    return base, slots, filled


def imports_from(text, dll):
    """-> list of (ordinal, name or None) imported from dll."""
    out = []
    for block in text.split("DLL Name: ")[1:]:
        head, _, body = block.partition("\n")
        if head.strip().lower() != dll.lower():
            continue
        for line in body.split("\n\n", 1)[0].splitlines()[1:]:
            parts = line.split()
            if len(parts) >= 3:
                out.append((int(parts[1]), None if parts[2] == "<none>" else parts[2]))
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    objdump, module, kernel = sys.argv[1:]
    problems = []
    mod = dump(objdump, module)
    base, slots, filled = exports(mod)
    if base != 1 or slots != 102:
        problems.append(f"metafilter.dll: export table base {base} with {slots} slots, wanted 1 and 102")
    if filled != MODULE_EXPORTS:
        problems.append(f"metafilter.dll exports {sorted(filled.items())}, wanted {sorted(MODULE_EXPORTS.items())}")
    kernel_imports = imports_from(mod, "imgkernel.dll")
    if not kernel_imports:
        problems.append("metafilter.dll imports nothing from imgkernel.dll")
    for ordinal, name in kernel_imports:
        if name is not None:
            problems.append(f"metafilter.dll imports {name} from imgkernel.dll by name")
        if ordinal not in KERNEL_SERVICES:
            problems.append(f"metafilter.dll imports ordinal {ordinal}, no kernel service, from imgkernel.dll")
    _, _, kernel_exports = exports(dump(objdump, kernel))
    for ordinal, name in KERNEL_SERVICES.items():
        if kernel_exports.get(ordinal) != name:
            problems.append(f"imgkernel.dll ordinal {ordinal} is {kernel_exports.get(ordinal)}, wanted {name}")
    extra = sorted((o, n) for o, n in kernel_exports.items()
                   if KERNEL_SERVICES.get(o) != n and n not in KERNEL_HOST_SERVICES)
    if extra:
        problems.append(f"imgkernel.dll exports more than the services: {extra}")
    for p in problems:
        print(p)
    if not problems:
        print(f"ok: 102 export slots, {len(kernel_imports)} kernel services imported by ordinal")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
