#!/usr/bin/env python3
"""Runs the skin generator a second time into a fresh folder and compares
every file it writes with the build's own output: the skin must come out
as the same bytes on every run (no time stamps, no random seeds, no order
that depends on the thread pool), however the generator is started. The
second run starts unlike the build's: another locale and time zone, a CI
flag, no standard input, another number of workers and another hash seed."""

import filecmp
import os
import subprocess
import sys
import tempfile


def files_under(root):
    out = set()
    for base, _, names in os.walk(root):
        for n in names:
            out.add(os.path.relpath(os.path.join(base, n), root))
    return out


def main():
    generator, pps_tool, pack_tool, program_dir, hall_dir, manifest = sys.argv[1:7]
    with tempfile.TemporaryDirectory(prefix="skin-repeat-") as tmp:
        again_program = os.path.join(tmp, "bin")
        again_hall = os.path.join(tmp, "hall")
        again_manifest = os.path.join(tmp, "manifest.txt")
        env = dict(os.environ)
        env.update({"CI": "true", "LANG": "zh_CN.UTF-8", "LANGUAGE": "zh_CN:en", "TZ": "Asia/Shanghai",
                    "PYTHONHASHSEED": "4711", "QEF_JOBS": "3"})
        env.pop("LC_ALL", None)
        subprocess.run([sys.executable, "-B", generator, "skin", "--stage", os.path.join(tmp, "stage"),
                        "--program-dir", again_program, "--hall-dir", again_hall,
                        "--sheet", os.path.join(tmp, "sheet.png"), "--manifest", again_manifest,
                        "--names", "gbk", "--pps-tool", pps_tool, "--pack-tool", pack_tool],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, env=env)
        failures = []
        pairs = [(os.path.join(program_dir, "skins"), os.path.join(again_program, "skins")),
                 (hall_dir, again_hall)]
        for built, again in pairs:
            a, b = files_under(built), files_under(again)
            for name in sorted(a ^ b):
                failures.append(f"only in one run: {os.fsdecode(name)}")
            for name in sorted(a & b):
                if not filecmp.cmp(os.path.join(built, name), os.path.join(again, name), shallow=False):
                    failures.append(f"different bytes: {os.fsdecode(name)}")
        if not filecmp.cmp(manifest, again_manifest, shallow=False):
            failures.append("different manifest")
        for f in failures:
            print(f)
        print(f"{len(failures)} differences")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
