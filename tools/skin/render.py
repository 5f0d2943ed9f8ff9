"""Runs the external tools of the generator (rsvg-convert, sox, espeak-ng,
oggenc) as a pool of parallel jobs, and fails loudly with the command that
went wrong."""

import os
import shutil
import subprocess
from concurrent.futures import ThreadPoolExecutor

FONT = "WenQuanYi Micro Hei"


class ToolError(RuntimeError):
    pass


def need_tool(name):
    path = shutil.which(name)
    if not path:
        raise ToolError(f"{name} is not installed (tools/install-deps.sh installs it)")
    return path


def run(cmd, env=None):
    """Runs a tool without standard input (what the generator was started
    with never reaches a tool)."""
    proc = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=env)
    if proc.returncode != 0:
        raise ToolError(f"{' '.join(cmd)} failed ({proc.returncode}): "
                        f"{proc.stderr.decode(errors='replace').strip()}")
    return proc.stdout


def svg_document(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" '
            f'xmlns:xlink="http://www.w3.org/1999/xlink" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}" font-family="{FONT}">{body}</svg>')


def render_svg(svg_text, svg_path, png_path, width=None, height=None):
    """Writes the SVG and renders it to a PNG (at its own size unless width
    and height are given)."""
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg_text)
    cmd = [need_tool("rsvg-convert"), "--format=png", "-o", png_path]
    if width and height:
        cmd += ["-w", str(width), "-h", str(height)]
    cmd.append(svg_path)
    run(cmd, env=tool_env())


# What the tools see of the generator's environment: the search path, the
# home and temporary folders (font caches), the display and the Wine
# settings a Windows build's tools run with; the locale, the time zone and
# the time stamps are fixed. Nothing else reaches them (a CI flag, another
# locale, a make's job server), so the same bytes come out however the
# generator was started. Made once, before any thread runs a tool.
_KEPT = ("PATH", "HOME", "USER", "LOGNAME", "TMPDIR", "DISPLAY", "XAUTHORITY")
_ENV = {k: v for k, v in os.environ.items() if k in _KEPT or k.startswith("WINE")}
_ENV.update({"LC_ALL": "C.UTF-8", "TZ": "UTC", "SOURCE_DATE_EPOCH": "0"})


def tool_env():
    return _ENV


def parallel(jobs, workers=None):
    """Runs callables in a thread pool (each starts processes) and re-raises
    the first failure."""
    if not workers:
        workers = int(os.environ.get("QEF_JOBS") or 0) or min(8, os.cpu_count() or 4)
    with ThreadPoolExecutor(max_workers=workers) as pool:
        futures = [pool.submit(job) for job in jobs]
        for fut in futures:
            fut.result()
