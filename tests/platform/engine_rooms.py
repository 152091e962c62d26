#!/usr/bin/env python3
"""Checks the GDI engine's rooms: no include loop between its files, no loop between its
rooms (an include that points back up), and no code outside the raster engine that reads
or writes a surface's pixels. Usage: engine_rooms.py ENGINE_DIR"""
import os
import re
import sys

# What touches a surface's bytes. The raster device forwards its read-back to the raster
# engine by name and may say it.
PIXEL_ACCESS = re.compile(
    r'raster_internal\.h|\bPixelAddress\b|\bRowAddress\b|\bLoadBgr\b|\bStoreBgr\b|\bWritePixel\b|'
    r'\bReadPixel\s*\(\s*[^,()]*surface|surface\s*(\.|->)\s*(pixels|stride)\b|\.stride\b')
PIXEL_ROOMS = {'raster'}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def room_of(rel):
    return rel.split('/', 1)[0] if '/' in rel else ''


def main(engine):
    files = {}
    for folder, _, names in os.walk(engine):
        for name in names:
            if name.endswith(('.h', '.cpp')):
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, engine).replace(os.sep, '/')
                with open(path, encoding='utf-8') as f:
                    files[rel] = f.read()
    problems = []

    graph = {}
    for rel, text in files.items():
        targets = []
        for inc in INCLUDE.findall(text):
            for candidate in (inc, os.path.normpath(os.path.join(os.path.dirname(rel), inc)).replace(os.sep, '/')):
                if candidate in files:
                    targets.append(candidate)
                    break
        graph[rel] = targets

    def find_cycle(nodes, edges):
        state, stack = {}, []

        def visit(n):
            state[n] = 1
            stack.append(n)
            for m in edges.get(n, ()):
                if state.get(m) == 1:
                    return stack[stack.index(m):] + [m]
                if m not in state:
                    found = visit(m)
                    if found:
                        return found
            stack.pop()
            state[n] = 2
            return None

        for n in sorted(nodes):
            if n not in state:
                found = visit(n)
                if found:
                    return found
        return None

    cycle = find_cycle(graph, graph)
    if cycle:
        problems.append('include loop: ' + ' -> '.join(cycle))

    rooms = {}
    for rel, targets in graph.items():
        a = room_of(rel)
        for t in targets:
            b = room_of(t)
            if a != b and a and b:
                rooms.setdefault(a, set()).add(b)
    cycle = find_cycle(rooms, rooms)
    if cycle:
        problems.append('rooms include each other: ' + ' -> '.join(cycle))

    for rel, text in sorted(files.items()):
        if room_of(rel) in PIXEL_ROOMS:
            continue
        for number, line in enumerate(text.splitlines(), 1):
            code = line.split('//', 1)[0]
            if PIXEL_ACCESS.search(code):
                problems.append(f'{rel}:{number}: pixels touched outside the raster engine: {line.strip()}')

    for p in problems:
        print(p)
    if not problems:
        print(f'{len(files)} files, {len(rooms)} rooms: no loop, pixels only in the raster engine')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
