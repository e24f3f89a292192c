#!/usr/bin/env python3
"""Checks that each layer of the game includes only itself and the layers below it.

    engine/core -> engine/data -> engine/{physics,ui,audio,anim,scene,render,os} -> kits -> game -> app

engine/render and engine/os are the platform part of the engine's top layer, which
holds every engine folder but core and data.
The outside libraries (SDL, OpenGL, Bullet, SQLite, ImGui, stb) stay inside the
engine (and the app's window). tests/, bench/ and fuzz/ may include anything.

    python3 tools/layercheck/layercheck.py [--root DIR]

Prints one line per bad include and exits 1 when there is any, 0 otherwise.
"""
import argparse
import os
import re
import subprocess
import sys

# Bottom first. A folder belongs to the first layer whose prefix it starts with.
LAYERS = [
    ("engine/core", ["engine/core"]),
    ("engine/data", ["engine/data"]),
    # physics, ui, audio, anim, scene data, and the platform (render, os): every other engine folder.
    ("engine", ["engine"]),
    ("kits", ["kits"]),
    ("game", ["game"]),
    ("app", ["app"]),
]
FREE = ["tests", "bench", "fuzz"]
SOURCES = (".cpp", ".hpp", ".h", ".cc", ".inl")
# Outside libraries by the start of their include path, and who may include them.
LIBRARIES = [
    (re.compile(r"^(SDL2?/|SDL[_.])"), "SDL"),
    (re.compile(r"^(GL|GLES\d?|EGL)/"), "OpenGL"),
    (re.compile(r"^(bullet/|btBullet|BulletCollision/|BulletDynamics/|LinearMath/)"), "Bullet"),
    (re.compile(r"^sqlite3"), "SQLite"),
    (re.compile(r"^imgui"), "ImGui"),
    (re.compile(r"^stb/|^stb_"), "stb"),
]
LIBRARY_USERS = ["engine", "app"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """The layer's index and name for a path inside the tree, else None."""
    for index, (name, prefixes) in enumerate(LAYERS):
        for prefix in prefixes:
            if path == prefix or path.startswith(prefix + "/"):
                return index, name
    return None


def under(path, folders):
    return any(path == f or path.startswith(f + "/") for f in folders)


def source_files(root):
    try:
        out = subprocess.run(["git", "ls-files"], cwd=root, capture_output=True, text=True, check=True).stdout
        files = out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        files = []
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames[:] = [d for d in dirnames if not d.startswith(".") and d != "build"]
            for f in filenames:
                files.append(os.path.relpath(os.path.join(dirpath, f), root))
    return sorted(f for f in files if f.endswith(SOURCES) and os.path.isfile(os.path.join(root, f)))


def includes(text):
    """(line number, quote, target) of each include outside block comments."""
    in_comment = False
    for number, line in enumerate(text.splitlines(), 1):
        if in_comment:
            if "*/" not in line:
                continue
            line = line.split("*/", 1)[1]
            in_comment = False
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1), m.group(2)
        elif "/*" in line and "*/" not in line.split("/*", 1)[1]:
            in_comment = True


def resolve(root, source, quote, target):
    """The tree path an include names: from the root, or next to the including file."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(source), target))
        if os.path.isfile(os.path.join(root, beside)):
            return beside
    return os.path.normpath(target)


def check(root):
    problems = []
    for source in source_files(root):
        if under(source, FREE):
            continue
        own = layer_of(source)
        if own is None:
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for number, quote, target in includes(text):
            if quote == "<":
                library = next((name for pattern, name in LIBRARIES if pattern.match(target)), None)
                if library and not under(source, LIBRARY_USERS):
                    problems.append(f"{source}:{number}: {own[1]} may not include {library} (<{target}>); "
                                    "the engine hides it behind its own types")
                continue
            path = resolve(root, source, quote, target)
            theirs = layer_of(path)
            if theirs is None and under(path, FREE):
                problems.append(f"{source}:{number}: {own[1]} may not include test code ({target})")
            elif theirs is not None and theirs[0] > own[0]:
                problems.append(f"{source}:{number}: {own[1]} may not include {target} ({theirs[1]} is above it)")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description="Checks that each layer includes only the layers below it.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        order = " -> ".join(name for name, _ in LAYERS)
        print(f"layercheck: {len(problems)} include(s) against the layer order ({order})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
