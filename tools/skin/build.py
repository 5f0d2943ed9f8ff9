"""The skin build: renders every picture of the table, synthesises the
sounds and voices, writes the song and texts, converts the frame strips to
pps, packs each pack with kjrpack, lays out the loose files of the skins
folder and the hall's shared folders, and draws the contact sheet.

File names inside the packs are the client's names. The pack tool sees
them in the encoding of the build: UTF-8 names under Wine (which hands the
program GBK names), GBK bytes for a native tool, so that every key is made
from the GBK bytes the client looks up."""

import os
import shutil
import subprocess
from concurrent.futures import ThreadPoolExecutor

import audio
import bmpfile
import figures
import icofile
import midi
import model
import pngio
import table
from art import CREAM, FELT, FELT_DARK, GOLD, GOLD_DARK, PARCHMENT, PARCHMENT_DARK, WOOD, WOOD_DARK, text, vgrad
from render import parallel, render_svg, run, svg_document, tool_env

CHARACTER_IDS = range(len(figures.CHARACTERS))
AVATAR_SIZES = ((32, 32), (48, 48), (135, 270))
WAIT_DIALOG_BITMAP = "waitdlg.bmp"


class Layout:
    def __init__(self, stage, program_dir, hall_dir, names):
        self.stage = stage
        self.skins = os.path.join(program_dir, "skins")
        self.hall = hall_dir
        self.names = names
        for sub in ("png", "svg", "pps", "snd", "work", "packs"):
            os.makedirs(os.path.join(stage, sub), exist_ok=True)
        os.makedirs(self.skins, exist_ok=True)

    def encode(self, name):
        return name.encode("gbk" if self.names == "gbk" else "utf-8")

    def pack_dir(self, pack):
        return os.path.join(self.stage, "packs", f"{model.PACKS.index(pack):02d}")

    def pack_file(self, pack):
        return os.fsencode(self.skins) + b"/" + self.encode(pack)


def strip_svg(pic):
    w, h = pic.width, pic.height
    frames = "".join(
        f'<svg x="0" y="{f * h}" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{pic.paint(f"f{f}_", w, h, f)}</svg>'
        for f in range(pic.frames))
    return svg_document(w, h * pic.frames, frames)


def render_picture(lay, index, pic):
    png = os.path.join(lay.stage, "png", f"{index:04d}.png")
    render_svg(strip_svg(pic), os.path.join(lay.stage, "svg", f"{index:04d}.svg"), png)
    return png


def make_sound(lay, index, snd):
    wav = os.path.join(lay.stage, "work", f"{index:04d}.wav")
    ogg = os.path.join(lay.stage, "snd", f"{index:04d}.ogg")
    if snd.speech:
        audio.speak_wav(snd.speech, snd.female, wav)
    else:
        audio.synth_wav(snd.effect, wav, os.path.join(lay.stage, "work"))
    audio.encode_ogg(wav, ogg, 1000 + index)
    os.remove(wav)


def write_text(lay, index, row):
    path = os.path.join(lay.stage, "work", f"{index:04d}.txt")
    with open(path, "wb") as f:
        f.write(row.content.encode("gbk"))


def staged_file(lay, index, row):
    if isinstance(row, model.Picture):
        sub, ext = ("pps", ".pps") if row.ext == ".pps" else ("png", ".png")
        return os.path.join(lay.stage, sub, f"{index:04d}{ext}")
    if isinstance(row, model.Sound):
        return os.path.join(lay.stage, "snd", f"{index:04d}.ogg")
    if isinstance(row, model.Music):
        return os.path.join(lay.stage, "work", f"{index:04d}.mid")
    return os.path.join(lay.stage, "work", f"{index:04d}.txt")


def pps_list_line(lay, index, pic):
    th, tl = pic.trailer or (0, 0)
    delays = " ".join(str(d) for d in pic.delays)
    trailer = " trailer" if pic.trailer is not None else ""
    return (f"{os.path.join(lay.stage, 'png', f'{index:04d}.png')} "
            f"{os.path.join(lay.stage, 'pps', f'{index:04d}.pps')} {pic.frames} {th} {tl} {delays}{trailer}")


def tool_command(emulator, tool):
    return ([emulator] if emulator else []) + [tool]


def loose_pictures():
    """The skins folder's own pictures: the advert background and the wait
    dialog's background named by skin.ini."""
    def advert(u, w, h, f):
        return (f'<defs>{vgrad(u + "a", "#fbf5e4", PARCHMENT_DARK)}</defs><rect width="{w}" height="{h}" fill="url(#{u}a)"/>'
                f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" fill="none" stroke="{GOLD_DARK}" stroke-width="1.5"/>')

    def wait_dialog(u, w, h, f):
        return (f'<defs>{vgrad(u + "w", "#2e8656", FELT_DARK)}</defs><rect width="{w}" height="{h}" fill="url(#{u}w)"/>'
                f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" fill="none" stroke="{GOLD}" stroke-width="2"/>')
    return [("advertback.bmp", (282, 160), advert), (WAIT_DIALOG_BITMAP, (320, 80), wait_dialog)]


SKIN_INI = """[CommColors]
TitleText=255 247 226
PlayerViewHeader=8 88 53
PlayerViewText=0
AdvHeader=8 88 53
AdvText=0
AdvBk=225 241 229
AdvGrid=216 230 217
WaitBarfg=46 70 26
WaitBarbg=115 148 66

[BitmapResource]
CommDlgBK={bitmap}
"""


def hall_pictures():
    out = []
    for cid in CHARACTER_IDS:
        for w, h in AVATAR_SIZES:
            paint = figures.figure_painter(cid) if h == 270 else figures.avatar_painter(cid)
            out.append((os.path.join("Share", "Image", "Character", str(cid), f"{w}x{h}.png"), (w, h), paint))
    return out


def single_svg(w, h, paint):
    return svg_document(w, h, paint("s_", w, h, 0))


def generate(stage, program_dir, hall_dir, sheet_path, manifest_path, names, emulator, pps_tool,
             pack_tool):
    lay = Layout(stage, program_dir, hall_dir, names)
    rows = list(enumerate(table.ROWS))
    jobs = []
    for i, row in rows:
        if isinstance(row, model.Picture):
            jobs.append(lambda i=i, row=row: render_picture(lay, i, row))
        elif isinstance(row, model.Sound):
            jobs.append(lambda i=i, row=row: make_sound(lay, i, row))
        elif isinstance(row, model.Music):
            jobs.append(lambda i=i, row=row: midi.write_song(row.song, staged_file(lay, i, row)))
        else:
            jobs.append(lambda i=i, row=row: write_text(lay, i, row))

    loose = loose_pictures()
    for k, (file_name, (w, h), paint) in enumerate(loose):
        def job(k=k, file_name=file_name, w=w, h=h, paint=paint):
            png = os.path.join(stage, "work", f"loose{k}.png")
            render_svg(single_svg(w, h, paint), os.path.join(stage, "svg", f"loose{k}.svg"), png)
            bmpfile.write_bmp(os.path.join(lay.skins, file_name), *pngio.read_rgba(png))
        jobs.append(job)
    hall = hall_pictures()
    for k, (rel, (w, h), paint) in enumerate(hall):
        def job(rel=rel, w=w, h=h, paint=paint, k=k):
            out = os.path.join(hall_dir, rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            render_svg(single_svg(w, h, paint), os.path.join(stage, "svg", f"hall{k}.svg"), out)
        jobs.append(job)
    jobs.append(lambda: write_replay_icon(lay))
    parallel(jobs)

    # Frame strips and trailer pictures to pps, in one run of the tool.
    pps_rows = [(i, r) for i, r in rows if isinstance(r, model.Picture) and r.ext == ".pps"]
    pps_list = os.path.join(stage, "pps-list.txt")
    with open(pps_list, "w", encoding="ascii") as f:
        f.write("\n".join(pps_list_line(lay, i, r) for i, r in pps_rows) + "\n")
    run(tool_command(emulator, pps_tool) + [pps_list], env=tool_env())

    # Each pack's folder holds exactly its files under the client's names.
    for pack in model.PACKS:
        d = lay.pack_dir(pack)
        if os.path.isdir(d):
            shutil.rmtree(d)
        os.makedirs(d)
    for i, row in rows:
        target = os.fsencode(lay.pack_dir(row.pack)) + b"/" + lay.encode(row.file_name)
        shutil.copyfile(staged_file(lay, i, row), target)

    with open(os.path.join(lay.skins, "skin.ini"), "w", encoding="ascii", newline="\r\n") as f:
        f.write(SKIN_INI.format(bitmap=WAIT_DIALOG_BITMAP))
    os.makedirs(os.path.join(hall_dir, "replays", "skins"), exist_ok=True)

    def pack(p):
        run(tool_command(emulator, pack_tool) + [lay.pack_file(p), lay.pack_dir(p)], env=tool_env())
    with ThreadPoolExecutor(max_workers=len(model.PACKS) + 1) as pool:
        futures = [pool.submit(pack, p) for p in model.PACKS]
        futures.append(pool.submit(write_contact_sheet, lay, rows, loose, hall, sheet_path))
        for fut in futures:
            fut.result()
    write_manifest(manifest_path, rows, loose, hall)


def write_replay_icon(lay):
    """The icon of the replay file type: the game's icon at 16, 32, 48."""
    import program
    out = os.path.join(lay.hall, "Share", "Image", "common")
    os.makedirs(out, exist_ok=True)
    work = os.path.join(lay.stage, "work", "replayico")
    os.makedirs(work, exist_ok=True)
    program.write_icon(os.path.join(out, "replayico.ico"), work)


def write_manifest(path, rows, loose, hall):
    """What the tests check, one line a resource (GBK, tab separated):
    resource lines: pack, name, extension, kind, width, height, frames,
    trailer high, trailer low; loose and hall lines: 'skins' or 'hall', the
    relative path with backslashes, kind, width, height."""
    lines = []
    for _, r in rows:
        if isinstance(r, model.Picture):
            th, tl = r.trailer or (0, 0)
            lines.append([r.pack, r.name, r.ext, r.kind, r.width, r.height, r.frames, th, tl])
        else:
            lines.append([r.pack, r.name, r.ext, r.kind, 0, 0, 0, 0, 0])
    for file_name, (w, h), _ in loose:
        lines.append(["skins", file_name, ".bmp", "file", w, h])
    lines.append(["skins", "skin.ini", ".ini", "file", 0, 0])
    for rel, (w, h), _ in hall:
        lines.append(["hall", rel.replace("/", "\\"), ".png", "file", w, h])
    lines.append(["hall", "Share\\Image\\common\\replayico.ico", ".ico", "file", 0, 0])
    with open(path, "wb") as f:
        for line in lines:
            f.write("\t".join(str(x) for x in line).encode("gbk") + b"\n")


def write_contact_sheet(lay, rows, loose, hall, sheet_path):
    """Every picture at its size with its name under it, pack by pack, the
    frames of a strip side by side (at most 12 a row)."""
    width, pad, label_h = 1800, 12, 16
    x = y = pad
    shelf = 0
    parts = []

    def place(w, h):
        nonlocal x, y, shelf
        if x + w > width - pad and x > pad:
            x = pad
            y += shelf + pad
            shelf = 0
        pos = (x, y)
        x += w + pad
        shelf = max(shelf, h)
        return pos

    def heading(s):
        nonlocal x, y, shelf
        if x > pad:
            y += shelf + pad
        x, shelf = pad, 0
        parts.append(f'<rect x="0" y="{y}" width="{width}" height="26" fill="{WOOD}"/>'
                     + text(pad, y + 13, s, 16, fill=CREAM, anchor="start"))
        y += 26 + pad

    def item(href, label, w, h, frames):
        per_row = max(1, min(frames, 12, (width - 2 * pad) // (w + 2)))
        grid_rows = (frames + per_row - 1) // per_row
        gw, gh = per_row * (w + 2), grid_rows * (h + 2)
        lw = len(label.encode("gbk")) * 6 + 4
        bw = max(gw, lw)
        px, py = place(bw, gh + label_h)
        for f in range(frames):
            fx = px + (f % per_row) * (w + 2)
            fy = py + (f // per_row) * (h + 2)
            parts.append(f'<svg x="{fx}" y="{fy}" width="{w}" height="{h}" viewBox="0 {f * h} {w} {h}">'
                         f'<image href="{href}" x="0" y="0" width="{w}" height="{h * frames}"/></svg>')
        parts.append(text(px, py + gh + 8, label, 11, fill="#222", weight="normal", anchor="start"))

    current = None
    for i, r in rows:
        if not isinstance(r, model.Picture):
            continue
        if r.pack != current:
            current = r.pack
            heading(f"skins\\{r.pack}")
        item(f"png/{i:04d}.png", f"{r.name} ({r.width}x{r.height}" + (f", {r.frames} frames)" if r.frames > 1 else ")"),
             r.width, r.height, r.frames)
    heading("skins\\ loose files")
    for k, (file_name, (w, h), _) in enumerate(loose):
        item(f"work/loose{k}.png", f"{file_name} ({w}x{h})", w, h, 1)
    heading("hall folders")
    for rel, (w, h), _ in hall:
        href = os.path.relpath(os.path.join(lay.hall, rel), lay.stage)
        if href.startswith(".."):
            shutil.copyfile(os.path.join(lay.hall, rel), os.path.join(lay.stage, "work", rel.replace("/", "_")))
            href = "work/" + rel.replace("/", "_")
        item(href, rel.replace("/", "\\"), w, h, 1)
    height = y + shelf + pad
    body = f'<rect width="{width}" height="{height}" fill="#e9e6df"/>' + "".join(parts)
    svg = os.path.join(lay.stage, "contact-sheet.svg")
    render_svg(svg_document(width, height, body), svg, sheet_path)
