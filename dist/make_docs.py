#!/usr/bin/env python3
"""Writes the manual pages zodiarch(1) and zodiarch-cli(1) and the bash completion of
zodiarch-cli from the programs' own --help texts and the README's command-line section, so that
they always say what the programs do.

  make_docs.py --gui BIN/zodiarch --cli BIN/zodiarch-cli --readme README.md \
               --templates dist --version 3.7.99 --date 2026-12-13 --out OUTDIR

Writes OUTDIR/zodiarch.1, OUTDIR/zodiarch-cli.1 (and .gz copies made reproducibly) and
OUTDIR/zodiarch-cli.bash. Only the standard library is used.
"""
import argparse
import gzip
import os
import re
import subprocess
import sys


def run(exe, *args):
    r = subprocess.run([exe, *args], capture_output=True, text=True, timeout=60,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if r.returncode != 0:
        sys.exit(f"{exe} {' '.join(args)} failed ({r.returncode}): {r.stderr.strip()}")
    return r.stdout


def roff(text):
    """Plain text as roff: backslashes, minus signs and a leading dot or quote escaped."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def md_inline(text):
    """The README's inline markup: `code` becomes bold."""
    out = []
    for i, part in enumerate(text.split("`")):
        out.append(f"\\fB{roff(part)}\\fR" if i % 2 else roff(part))
    return "".join(out)


def commands(cli):
    """(name, summary) of every subcommand, from zodiarch-cli --help."""
    lines = run(cli, "--help").splitlines()
    result, inside = [], False
    for line in lines:
        if line.strip() == "commands:":
            inside = True
            continue
        if inside:
            m = re.match(r"^  (\S+)  (.*)$", line)
            if not m:
                break
            result.append((m.group(1), m.group(2).strip()))
    if not result:
        sys.exit("no commands found in zodiarch-cli --help")
    # Each command's own help must say the same.
    for name, summary in result:
        own = run(cli, name, "--help").strip()
        if own != f"usage: zodiarch-cli {name}  {summary}":
            sys.exit(f"zodiarch-cli {name} --help differs from the list: {own}")
    return result


def readme_cli_section(readme):
    text = open(readme, encoding="utf-8").read()
    m = re.search(r"^## Command line\n(.*?)(?=^## |\Z)", text, flags=re.M | re.S)
    if not m:
        sys.exit("README.md has no '## Command line' section")
    return m.group(1)


def examples(section):
    """The README's example command lines of zodiarch-cli, with their comments."""
    out = []
    for line in section.splitlines():
        m = re.match(r"^    build/bin/(zodiarch-cli.*)$", line)
        if not m:
            continue
        cmd, _, comment = m.group(1).partition("  #")
        out.append((cmd.strip(), comment.strip()))
    return out


def paragraphs(section):
    """The README's prose after the examples as roff: (notes, exit status). The paragraph that
    starts with "Exit status" and the list after it are the exit status."""
    blocks = re.split(r"\n\s*\n", section.strip())
    notes, status = [], []
    out = notes
    for block in blocks:
        if block.startswith("Exit status"):
            out = status
            continue
        if block.startswith("    ") or block.startswith("`build/bin/zodiarch-cli` computes"):
            continue
        lines = block.splitlines()
        if lines[0].startswith("- "):
            items, cur = [], []
            for line in lines:
                if line.startswith("- "):
                    if cur:
                        items.append(" ".join(cur))
                    cur = [line[2:].strip()]
                else:
                    cur.append(line.strip())
            items.append(" ".join(cur))
            for item in items:
                head, sep, rest = item.partition(": ")
                if sep and len(head) <= 3:
                    out.append(f".TP\n.B {roff(head)}\n{md_inline(rest)}")
                else:
                    out.append(f".IP \\(bu 2\n{md_inline(item)}")
            out = notes
        else:
            text = " ".join(line.strip() for line in lines)
            out.append(f".PP\n{md_inline(text)}")
    if not status:
        sys.exit("README.md's command-line section has no exit status list")
    return "\n".join(notes), "\n".join(status)


def options_of(summary):
    return sorted(set(re.findall(r"(--[a-z][a-z0-9-]*)", summary)))


def manual_cli(tpl, cmds, section):
    cmd_text = "\n".join(f".TP\n.B {name}\n{roff(summary)}" for name, summary in cmds)
    ex = [".PP", ".nf"]
    for cmd, comment in examples(section):
        ex.append(roff(cmd + (f"    # {comment}" if comment else "")))
    ex.append(".fi")
    notes, status = paragraphs(section)
    return (tpl.replace("@COMMANDS@", cmd_text).replace("@EXAMPLES@", "\n".join(ex))
            .replace("@NOTES@", notes).replace("@EXIT_STATUS@", status))


def manual_gui(tpl, gui):
    """zodiarch(1): the options from zodiarch --help."""
    help_text = run(gui, "--help")
    opts = []
    for line in help_text.splitlines():
        m = re.match(r"^  (\S+(?: \S+)*?)\s{2,}(.*)$", line)
        if m:
            opts.append([m.group(1), m.group(2).strip()])
        elif opts and line.startswith("     "):
            opts[-1][1] += " " + line.strip()
    if not opts:
        sys.exit("no options found in zodiarch --help")
    text = "\n".join(f".TP\n.B {roff(name)}\n{roff(desc)}" for name, desc in opts)
    return tpl.replace("@OPTIONS@", text)


def completion(tpl, cmds):
    words = " ".join(name for name, _ in cmds)
    cases = []
    for name, summary in cmds:
        cases.append(f"        {name}) opts=\"{' '.join(options_of(summary) + ['--help'])}\" ;;")
    return tpl.replace("@COMMANDS@", words).replace("@OPTION_CASES@", "\n".join(cases))


def write(path, text, gz=False):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if gz:
        # mtime 0 and no file name: the same bytes on every build (as gzip -9n).
        with open(path, "rb") as src, open(path + ".gz", "wb") as raw:
            with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as z:
                z.write(src.read())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--gui")
    ap.add_argument("--cli", required=True)
    ap.add_argument("--readme", required=True)
    ap.add_argument("--templates", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--date", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)

    def template(name):
        text = open(os.path.join(a.templates, name), encoding="utf-8").read()
        return text.replace("@VERSION@", a.version).replace("@DATE@", a.date)

    cmds = commands(a.cli)
    section = readme_cli_section(a.readme)
    write(os.path.join(a.out, "zodiarch-cli.1"), manual_cli(template("zodiarch-cli.1.in"), cmds, section), True)
    if a.gui:
        write(os.path.join(a.out, "zodiarch.1"), manual_gui(template("zodiarch.1.in"), a.gui), True)
    write(os.path.join(a.out, "zodiarch-cli.bash"), completion(template("zodiarch-cli.bash.in"), cmds))


if __name__ == "__main__":
    main()
