#!/usr/bin/env python3
"""includes.py COMPILE_COMMANDS ROOT JOBS [BASE]: compiles source files of the tree that the
compile database lists, each on its own includes and syntax only, JOBS at a time; names every
file that does not compile so, with the compiler's first lines about it, and exits 1 then.

Without BASE every file is compiled (some 2 s of a processor each). With BASE (a commit) only
the files that can have changed since it: a source changed, one that includes a changed header
of the tree (directly or through other headers), or every source in the folder of a changed
CMake file. The system's headers are those of the distribution and do not change between
commits."""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def command_words(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def include_dirs(words, directory):
    dirs = []
    for i, word in enumerate(words):
        path = None
        if word in ("-I", "-iquote") and i + 1 < len(words):
            path = words[i + 1]
        elif word.startswith("-I") and len(word) > 2:
            path = word[2:]
        if path:
            dirs.append(os.path.normpath(os.path.join(directory, path)))
    return dirs


def changed_since(root, base):
    def lines(*args):
        return subprocess.run(["git", "-C", root, *args], check=True, capture_output=True,
                              text=True).stdout.splitlines()
    names = lines("diff", "--name-only", base, "--") + lines("ls-files", "--others", "--exclude-standard")
    return {os.path.join(root, name) for name in names}


def affected(entries, root, changed):
    """The entries whose file or a tree header it includes is among the changed paths."""
    folders = []
    for path in changed:
        name = os.path.basename(path)
        if name == "CMakeLists.txt" or name.endswith(".cmake"):
            folder = os.path.dirname(path)
            # The top folder's list and the shared functions set every target's flags.
            folders.append(root if folder in (root, os.path.join(root, "cmake")) else folder)
    quoted = {}

    def includes_of(path):
        if path not in quoted:
            try:
                with open(path, encoding="utf-8", errors="replace") as source:
                    quoted[path] = INCLUDE.findall(source.read())
            except OSError:
                quoted[path] = []
        return quoted[path]

    chosen = []
    for entry in entries:
        start = entry["file"]
        if start in changed or any(start.startswith(folder.rstrip("/") + "/") for folder in folders):
            chosen.append(entry)
            continue
        dirs = include_dirs(command_words(entry), entry["directory"])
        seen, todo, hit = {start}, [start], False
        while todo and not hit:
            current = todo.pop()
            for name in includes_of(current):
                for folder in [os.path.dirname(current)] + dirs:
                    candidate = os.path.normpath(os.path.join(folder, name))
                    if os.path.isfile(candidate):
                        if candidate.startswith(root) and candidate not in seen:
                            seen.add(candidate)
                            todo.append(candidate)
                            hit = hit or candidate in changed
                        break
        if hit:
            chosen.append(entry)
    return chosen


def syntax_only(entry):
    # The build's own command, with the object file left out and only the syntax checked.
    out, skip = [], False
    for word in command_words(entry):
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        else:
            out.append("-fsyntax-only" if word == "-c" else word)
    run = subprocess.run(out, cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], run.returncode, run.stderr


def main():
    database, root, jobs = sys.argv[1], os.path.abspath(sys.argv[2]), int(sys.argv[3])
    base = sys.argv[4] if len(sys.argv) > 4 else ""
    build = os.path.dirname(os.path.abspath(database)) + "/"
    # Generated sources (the icon data) are the build's own, not files of the tree.
    with open(database) as listing:
        entries = [e for e in json.load(listing)
                   if e["file"].startswith(root + "/") and not e["file"].startswith(build)]
    total = len(entries)
    if base:
        entries = affected(entries, root, changed_since(root, base))
    failed = 0
    with ThreadPoolExecutor(jobs) as pool:
        for path, code, errors in pool.map(syntax_only, entries):
            if code != 0:
                failed += 1
                lines = errors.splitlines()
                print(f"{os.path.relpath(path, root)} does not compile on its own includes:")
                print("\n".join(lines[:25]) + ("\n..." if len(lines) > 25 else ""), flush=True)
    since = f", those that can have changed since {base}" if base else ""
    print(f"{len(entries)} of {total} files compiled alone{since}; {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
