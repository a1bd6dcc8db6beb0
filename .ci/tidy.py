#!/usr/bin/env python3
"""Runs clang-tidy on the door's own sources (not the tests, benchmarks or fuzz targets)
with a build directory's compile commands, a file per core at a time.

A file that passed is remembered by a fingerprint of what clang-tidy saw of ours: its
own text, its compile command, every header of the tree, the checks and clang-tidy's
version. The next run looks again only at files whose fingerprint changed, so a warm
machine checks only what changed. The cache lives outside the tree
(QUORVAN_TIDY_CACHE, else ~/.cache/quorvan-tidy).

Usage: tidy.py BUILD_DIR
"""
import concurrent.futures
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys

SOURCE_FOLDERS = ("app", "display", "dropformats", "examples", "game", "handoff",
                  "include", "kit", "league", "line", "platform", "session", "terminal", "test_kit",
                  "visit")


def tidy_program():
    for name in ("clang-tidy", "clang-tidy-14"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("tidy.py: clang-tidy is not installed")


def headers_fingerprint(root):
    digest = hashlib.sha256()
    for folder in SOURCE_FOLDERS:
        for header in sorted((root / folder).rglob("*.h")):
            digest.update(str(header.relative_to(root)).encode())
            digest.update(header.read_bytes())
    return digest.hexdigest()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = pathlib.Path(__file__).resolve().parent.parent
    build = pathlib.Path(sys.argv[1]).resolve()
    tidy = tidy_program()
    cache = pathlib.Path(os.environ.get("QUORVAN_TIDY_CACHE")
                         or pathlib.Path.home() / ".cache" / "quorvan-tidy")
    cache.mkdir(parents=True, exist_ok=True)

    common = hashlib.sha256()
    common.update(subprocess.run([tidy, "--version"], capture_output=True, check=True).stdout)
    common.update((root / ".clang-tidy").read_bytes())
    common.update(headers_fingerprint(root).encode())

    entries = json.loads((build / "compile_commands.json").read_text())
    ours = []
    for entry in entries:
        source = pathlib.Path(entry["file"]).resolve()
        try:
            relative = source.relative_to(root)
        except ValueError:
            continue
        if relative.parts[0] in SOURCE_FOLDERS:
            ours.append((source, entry))

    def check(item):
        source, entry = item
        digest = common.copy()
        digest.update(entry.get("command", " ".join(entry.get("arguments", []))).encode())
        digest.update(source.read_bytes())
        stamp = cache / digest.hexdigest()
        if stamp.exists():
            return source, None
        result = subprocess.run([tidy, "-p", str(build), "--quiet", str(source)],
                                capture_output=True, text=True)
        if result.returncode == 0:
            stamp.touch()
            return source, None
        return source, result.stdout + result.stderr

    failed = 0
    checked = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for source, report in pool.map(check, sorted(ours, key=lambda item: str(item[0]))):
            checked += 1
            if report is not None:
                failed += 1
                print(report, end="")
    print(f"clang-tidy: {checked} files, {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
