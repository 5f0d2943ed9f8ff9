#!/usr/bin/env python3
"""Generator of the client's skin.

  skin.py program <dir>   the program's own icon and wave resources
  skin.py skin ...        every picture, sound, voice, song and text the
                          client loads (see --help)
"""

import sys

sys.dont_write_bytecode = True

import argparse  # noqa: E402
import os  # noqa: E402


def main(argv):
    parser = argparse.ArgumentParser(prog="skin.py")
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("program", help="the program's icon and wave resources")
    p.add_argument("out_dir")
    s = sub.add_parser("skin", help="every resource the client loads")
    s.add_argument("--stage", required=True, help="work folder of the generator")
    s.add_argument("--program-dir", required=True, help="the program's folder (skins\\ goes there)")
    s.add_argument("--hall-dir", required=True, help="the hall's folder")
    s.add_argument("--sheet", required=True, help="the contact sheet PNG")
    s.add_argument("--manifest", required=True, help="the list of resources the tests check")
    s.add_argument("--names", choices=("utf8", "gbk"), default="utf8",
                   help="encoding of the file names the pack tool reads (utf8 under Wine)")
    s.add_argument("--emulator", default="", help="runs the tools (Wine for a Windows build)")
    s.add_argument("--pps-tool", required=True)
    s.add_argument("--pack-tool", required=True)
    s.add_argument("--stamp", help="touched when everything is written")
    args = parser.parse_args(argv)
    if args.command == "skin":
        import build
        build.generate(os.path.abspath(args.stage), os.path.abspath(args.program_dir),
                       os.path.abspath(args.hall_dir), os.path.abspath(args.sheet),
                       os.path.abspath(args.manifest), args.names, args.emulator, args.pps_tool,
                       args.pack_tool)
        if args.stamp:
            with open(args.stamp, "w") as f:
                f.write("skin generated\n")
    if args.command == "program":
        import program
        os.makedirs(args.out_dir, exist_ok=True)
        program.generate(os.path.abspath(args.out_dir))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Exception as exc:  # a tool failed: one clear line for the build log
        print(f"skin.py: {exc}", file=sys.stderr)
        sys.exit(1)
