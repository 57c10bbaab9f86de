#!/usr/bin/env python3
"""Mutation fuzzer over the game's content: each run damages one content file (JSON or picture) in a
copy of the content folder and starts the self-playing game on it. Every run must end in a clean
refusal (exit 2 with a message naming the damaged file or the file whose reference into it broke,
the save untouched) or in a normal run (exit
0); never a crash, a hang, another exit code or a sanitizer report.

Before the random mutations, hostile cases an attacker would try, each of which must be a clean
refusal saying what is wrong: files that are not regular files (a FIFO, a link to an endless
device), oversized files, deep nesting (20 MB of brackets, and a deep file under the size limit),
paths that lead out of the content folder (relative and absolute, to pictures and to the looks
file) and a picture whose sides are beyond what the decoder takes. These run with an address-space
limit, so that a reader without limits fails fast instead of filling the machine's memory.

Usage: content_fuzz.py COVERTAKE CONTENT_DIR [--mutations N] [--seed S] [--jobs J] [--frames F]
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile

# Faults found and reported, not yet mended where they live: (file, outcome, a fragment of the output).
# They are printed as KNOWN and do not fail the run; anything else does.
KNOWN_FAULTS = []

BAD_VALUES = ["x", 7, -1, 0, 2147483648, -2147483649, 1e308, -1e308, 0.5, [], {}, None, True, ""]
RAW_NUMBERS = ["1e400", "-1e400", "NaN", "Infinity", "-0", "99999999999999999999999"]


def nodes(value, path=()):
    """Every (path, value) in the tree; a path is a tuple of keys and indexes."""
    yield path, value
    if isinstance(value, dict):
        for k, v in value.items():
            yield from nodes(v, path + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from nodes(v, path + (i,))


def parent_of(tree, path):
    for key in path[:-1]:
        tree = tree[key]
    return tree


def mutate_json(text, rng):
    """Returns (new bytes, description)."""
    tree = json.loads(text)
    all_nodes = list(nodes(tree))
    inner = [(p, v) for p, v in all_nodes if p]
    kind = rng.choice(["delete", "wrong type", "bad number", "empty list", "duplicate", "unknown name",
                       "deep nesting", "long string", "invalid utf-8", "truncated", "raw number"])
    if kind == "truncated" or not inner:
        cut = rng.randrange(0, max(1, len(text)))
        return text[:cut].encode(), f"truncated at byte {cut}"
    path, value = rng.choice(inner)
    parent = parent_of(tree, path)
    key = path[-1]
    where = "/".join(str(p) for p in path)
    marker = None
    if kind == "delete":
        del parent[key]
    elif kind == "wrong type":
        parent[key] = rng.choice(BAD_VALUES)
    elif kind == "bad number":
        numbers = [(p, v) for p, v in inner if isinstance(v, (int, float)) and not isinstance(v, bool)]
        if numbers:
            path, value = rng.choice(numbers)
            parent, key, where = parent_of(tree, path), path[-1], "/".join(str(p) for p in path)
        parent[key] = rng.choice([1e308, -1e308, -1, -2147483649, 2147483648, 0, -0.5, 1e-320])
    elif kind == "empty list":
        lists = [(p, v) for p, v in all_nodes if isinstance(v, list) and p]
        if lists:
            path, value = rng.choice(lists)
            parent, key, where = parent_of(tree, path), path[-1], "/".join(str(p) for p in path)
        parent[key] = []
    elif kind == "duplicate":
        lists = [(p, v) for p, v in all_nodes if isinstance(v, list) and v]
        if lists:
            path, value = rng.choice(lists)
            value.append(json.loads(json.dumps(rng.choice(value))))
            where = "/".join(str(p) for p in path)
    elif kind == "unknown name":
        strings = [(p, v) for p, v in inner if isinstance(v, str)]
        if strings:
            path, value = rng.choice(strings)
            parent, key, where = parent_of(tree, path), path[-1], "/".join(str(p) for p in path)
        parent[key] = "NoSuchThing"
    elif kind == "deep nesting":
        marker = "[" * 20000 + "]" * 20000
    elif kind == "long string":
        parent[key] = "A" * rng.choice([1000, 100000, 1000000])
    elif kind == "invalid utf-8":
        marker = None
        data = json.dumps(tree, indent=2).encode()
        quotes = [i for i, b in enumerate(data) if b == ord('"')]
        at = rng.choice(quotes) + 1 if quotes else 0
        return data[:at] + rng.choice([b"\xff\xfe", b"\xc3", b"\xed\xa0\x80", b"\x80"]) + data[at:], f"invalid UTF-8 at byte {at}"
    elif kind == "raw number":
        marker = rng.choice(RAW_NUMBERS)
    if marker is not None:
        parent[key] = "@@MARKER@@"
        data = json.dumps(tree, indent=2).replace('"@@MARKER@@"', marker)
        return data.encode(), f"{kind} at {where}"
    return json.dumps(tree, indent=2, ensure_ascii=False).encode(), f"{kind} at {where}"


def mutate_picture(data, rng):
    kind = rng.choice(["truncated", "flipped bytes", "garbage", "empty", "bad header"])
    if kind == "truncated":
        cut = rng.randrange(0, max(1, len(data)))
        return data[:cut], f"picture truncated at byte {cut}"
    if kind == "flipped bytes":
        out = bytearray(data)
        for _ in range(rng.randint(1, 64)):
            i = rng.randrange(len(out))
            out[i] ^= rng.randrange(1, 256)
        return bytes(out), "picture with flipped bytes"
    if kind == "garbage":
        return bytes(rng.randrange(256) for _ in range(rng.randint(1, 5000))), "picture replaced by garbage"
    if kind == "bad header":
        return b"\x89PNG\r\n\x1a\n" + b"\x00\x00\x00\x0dIHDR" + b"\xff" * 13 + data[33:], "picture with a damaged header"
    return b"", "empty picture"


def sha(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest() if os.path.exists(path) else None


def write_png_header(path, width, height):
    """A PNG signature and header chunk only: enough for a reader to learn the size."""
    ihdr = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([8, 6, 0, 0, 0])
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + len(ihdr).to_bytes(4, "big") + b"IHDR" + ihdr + b"\0\0\0\0")


def set_picture(content, picture):
    poses = os.path.join(content, "poses.json")
    tree = json.load(open(poses))
    tree["poses"][0]["picture"] = picture
    json.dump(tree, open(poses, "w"))


def replace_with(path, make):
    os.remove(path)
    make(path)


def pad_json(path, size):
    """The file's JSON followed by spaces up to `size` bytes: valid, only too large."""
    text = open(path).read()
    with open(path, "w") as out:
        out.write(text)
        out.write(" " * (size - len(text)))


# (name, file the refusal must name, a fragment the refusal must hold, how to damage a content copy).
HOSTILE = [
    ("a FIFO for a JSON file", "levels.json", "it is a FIFO, not a regular file",
     lambda c, w: replace_with(os.path.join(c, "levels.json"), os.mkfifo)),
    ("a link to /dev/zero for a JSON file", "roster.json", "it is a device, not a regular file",
     lambda c, w: replace_with(os.path.join(c, "roster.json"), lambda p: os.symlink("/dev/zero", p))),
    ("a link to /dev/zero for a picture", "ArmsUp.png", "it is a device, not a regular file",
     lambda c, w: replace_with(os.path.join(c, "poses", "ArmsUp.png"), lambda p: os.symlink("/dev/zero", p))),
    ("a FIFO for a picture", "Wave.png", "it is a FIFO, not a regular file",
     lambda c, w: replace_with(os.path.join(c, "poses", "Wave.png"), os.mkfifo)),
    ("a 9 MB JSON file", "cover-texts.json", "above the limit",
     lambda c, w: pad_json(os.path.join(c, "cover-texts.json"), 9 << 20)),
    ("a 70 MB picture", "Jump.png", "above the limit",
     lambda c, w: os.truncate(os.path.join(c, "poses", "Jump.png"), 70 << 20)),
    ("20 MB of nested brackets", "framings.json", "above the limit",
     lambda c, w: open(os.path.join(c, "framings.json"), "w").write("[" * (10 << 20) + "]" * (10 << 20))),
    ("2 MB of nested objects", "backdrops.json", "deeper than",
     lambda c, w: open(os.path.join(c, "backdrops.json"), "w").write('{"a":' * (400 << 10) + "1" + "}" * (400 << 10))),
    ("a picture path out of the folder", "poses.json", "leads out of the folder",
     lambda c, w: (shutil.copy(os.path.join(c, "poses", "Turn.png"), os.path.join(w, "outside.png")),
                   set_picture(c, "../outside.png"))),
    ("an absolute picture path", "poses.json", "an absolute path",
     lambda c, w: (shutil.copy(os.path.join(c, "poses", "Turn.png"), os.path.join(w, "outside.png")),
                   set_picture(c, os.path.join(w, "outside.png")))),
    ("a looks file out of the folder", "effects.json", "leads out of the folder",
     lambda c, w: (shutil.copy(os.path.join(c, "looks.json"), os.path.join(w, "looks.json")),
                   json.dump(dict(json.load(open(os.path.join(c, "effects.json"))), looks="../looks.json"),
                             open(os.path.join(c, "effects.json"), "w")))),
    ("a picture 20000000 pixels wide", "Point.png", "above the limit",
     lambda c, w: write_png_header(os.path.join(c, "poses", "Point.png"), 20000000, 1)),
]

# A normal run stays well below this (it needs about 3 GB of address space); a reader without
# limits reaches it in seconds. A sanitizer build reserves far more address space for its shadow
# memory and cannot start under any such limit; it runs the hostile cases without one.
HOSTILE_ADDRESS_SPACE = 6 << 30


def limit_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (HOSTILE_ADDRESS_SPACE, HOSTILE_ADDRESS_SPACE))


def address_space_limit_works(covertake):
    done = subprocess.run([covertake, "--help"], capture_output=True, preexec_fn=limit_address_space)
    return done.returncode == 0


def run_hostile(args, case, base_save, limited):
    name, named, fragment, damage = case
    with tempfile.TemporaryDirectory() as work:
        content = os.path.join(work, "content")
        shutil.copytree(args.content, content)
        damage(content, work)
        data_dir = os.path.join(work, "data")
        shutil.copytree(base_save, data_dir)
        before = sha(os.path.join(data_dir, "progress.db"))
        command = [args.covertake, "--headless", "--size", "270x480", "--fixed-dt", "0.0166667", "--seed", "1",
                   "--frames", str(args.frames), "--autoplay", "perfect", "--content-dir", content, "--data-dir", data_dir]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
        try:
            done = subprocess.run(command, capture_output=True, timeout=args.timeout, env=env,
                                  preexec_fn=limit_address_space if limited else None)
        except subprocess.TimeoutExpired:
            return name, "hang", f"no exit within {args.timeout} s"
        out = (done.stdout + done.stderr).decode(errors="replace")
        lines = [line for line in out.splitlines() if line.startswith("covertake:")]
        if done.returncode != 2:
            return name, f"exit {done.returncode}", out[-600:]
        if len(lines) != 1 or named not in lines[0] or fragment not in lines[0]:
            return name, "unclear", "\n".join(lines)[-600:] or out[-600:]
        if sha(os.path.join(data_dir, "progress.db")) != before:
            return name, "save written", lines[0]
        return name, "refused", lines[0]


def run_one(args, content_files, index, base_save):
    rng = random.Random(f"{args.seed}-{index}")
    rel = rng.choice(content_files)
    with tempfile.TemporaryDirectory() as work:
        content = os.path.join(work, "content")
        shutil.copytree(args.content, content)
        target = os.path.join(content, rel)
        original = open(target, "rb").read()
        if rel.endswith(".json"):
            data, what = mutate_json(original.decode(), rng)
        else:
            data, what = mutate_picture(original, rng)
        open(target, "wb").write(data)
        data_dir = os.path.join(work, "data")
        shutil.copytree(base_save, data_dir)
        before = sha(os.path.join(data_dir, "progress.db"))
        command = [args.covertake, "--headless", "--size", "270x480", "--fixed-dt", "0.0166667", "--seed", "1",
                   "--frames", str(args.frames), "--autoplay", "perfect", "--content-dir", content, "--data-dir", data_dir]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
        try:
            done = subprocess.run(command, capture_output=True, timeout=args.timeout, env=env)
        except subprocess.TimeoutExpired:
            return index, rel, what, "hang", f"no exit within {args.timeout} s"
        out = (done.stdout + done.stderr).decode(errors="replace")
        if "Sanitizer" in out or "runtime error:" in out:
            return index, rel, what, "sanitizer", out[-800:]
        if done.returncode == 0:
            return index, rel, what, "ran", ""
        if done.returncode == 2:
            # The damaged file, or the file whose reference into it broke (a level naming a deleted effect).
            names = {os.path.basename(f) for f in content_files}
            if not any(name in out for name in names):
                return index, rel, what, "unnamed", out[-400:]
            if sha(os.path.join(data_dir, "progress.db")) != before:
                return index, rel, what, "save written", out[-400:]
            return index, rel, what, "refused", ""
        errors = "\n".join(line for line in out.splitlines() if "[error]" in line)
        return index, rel, what, f"exit {done.returncode}", (errors or out[-800:])[:800]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("covertake")
    parser.add_argument("content")
    parser.add_argument("--mutations", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--timeout", type=int, default=60)
    args = parser.parse_args()
    content_files = sorted(os.path.relpath(os.path.join(d, f), args.content)
                           for d, _, files in os.walk(args.content) for f in files)
    with tempfile.TemporaryDirectory() as base:
        # A save with progress in it, so a refused run that writes to it would show.
        save = os.path.join(base, "data")
        subprocess.run([args.covertake, "--headless", "--size", "270x480", "--frames", "60", "--content-dir", args.content,
                        "--data-dir", save],
                       capture_output=True, env=dict(os.environ, SDL_VIDEODRIVER="offscreen"), check=True)
        for leftover in ("covertake.log", "covertake.log.1"):
            if os.path.exists(os.path.join(save, leftover)):
                os.remove(os.path.join(save, leftover))
        counts = {}
        faults = []
        known = []
        hostile_refused = 0
        limited = address_space_limit_works(args.covertake)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for name, outcome, detail in pool.map(lambda case: run_hostile(args, case, save, limited), HOSTILE):
                if outcome == "refused":
                    hostile_refused += 1
                else:
                    faults.append(f"hostile case {name}: {outcome}\n    {detail.strip()[-600:]}")
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for index, rel, what, outcome, detail in pool.map(lambda i: run_one(args, content_files, i, save),
                                                              range(args.mutations)):
                if any(rel == f and outcome == o and text in detail for f, o, text in KNOWN_FAULTS):
                    outcome = "known fault"
                    known.append(f"mutation {index} of {rel} ({what})")
                counts[outcome] = counts.get(outcome, 0) + 1
                if outcome not in ("ran", "refused", "known fault"):
                    faults.append(f"mutation {index} of {rel} ({what}): {outcome}\n    {detail.strip()[-600:]}")
    print(f"content fuzz: {hostile_refused} of {len(HOSTILE)} hostile cases refused cleanly; "
          f"{args.mutations} mutations, seed {args.seed}: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items())))
    for case in known[:5]:
        print("KNOWN " + case)
    for fault in faults[:20]:
        print("FAULT " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
