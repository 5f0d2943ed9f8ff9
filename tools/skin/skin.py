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
    args = parser.parse_args(argv)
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
