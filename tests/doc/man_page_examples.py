#!/usr/bin/env python3
"""Every TOML example of the man page, as man shows it, is valid TOML: each
block of profile lines, and each `command = [...]` or drive inside a
sentence. (roff takes double quotes in a macro's arguments for its own, so an
example there must spell them \\(dq.)

usage: man_page_examples.py doc/tarno.1
"""
import re
import subprocess
import sys
import textwrap
import tomllib

page = sys.argv[1]
shown = subprocess.run(
    ["groff", "-man", "-Tascii", "-P-cbou", "-rLL=2000n", "-rHY=0", page],
    check=True, capture_output=True, text=True).stdout

failures = []
examples = 0
# Blocks of profile lines: paragraphs that begin with a [table] line.
for block in re.split(r"\n\s*\n", shown):
    lines = textwrap.dedent(block.strip("\n")).splitlines()
    if not lines or not re.fullmatch(r"\[\w+\]", lines[0].strip()):
        continue
    examples += 1
    try:
        tomllib.loads("\n".join(lines))
    except tomllib.TOMLDecodeError as error:
        failures.append(f"block starting {lines[0]!r}: {error}")
# Keys shown inside sentences.
for fragment in re.findall(r"\b(?:command|C) = (?:\[[^]]*\]|\{[^}]*\}|\S+)", shown):
    examples += 1
    try:
        tomllib.loads(fragment)
    except tomllib.TOMLDecodeError as error:
        failures.append(f"{fragment!r}: {error}")
for failure in failures:
    print(f"{page}: not valid TOML as shown: {failure}", file=sys.stderr)
if examples < 5:
    print(f"{page}: only {examples} examples found", file=sys.stderr)
    sys.exit(1)
sys.exit(1 if failures else 0)
