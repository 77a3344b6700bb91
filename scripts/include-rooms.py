#!/usr/bin/env python3
"""Keeps the include arrows of the house pointing one way.

Every project file's '#include "..."' lines are read; a file may include files of its
own room and of the rooms the table below allows it, and nothing else. A file's room is
the longest room folder its path starts with. Then the allowed arrows that are used must
form no circle, and no header may reach itself through the headers it includes.
Prints each wrong include as FILE:LINE and exits 1; exits 0 when all hold.

usage: include-rooms.py [SOURCE_DIR]
"""
import fnmatch
import os
import re
import subprocess
import sys

PLATFORM_BELOW_HOST = ["platform/vga", "platform/dos", "platform/media", "platform/common",
                       "platform/common/command_line"]
INSTALLER = ["archive", "input", "screen", "platform/dos", "platform/common", "disk_set"]

# room -> the rooms its files may include, from the bottom up.
ALLOWED = {
    "disk_set": [],
    "platform/common": [],
    "platform/common/command_line": ["platform/common"],
    "platform/media": ["platform/common", "disk_set"],
    "platform/dos": ["platform/media", "platform/common", "disk_set"],
    # The adapter sits beside DOS: it implements the BIOS video call and the adapter's
    # part of the machine's control surface, both declared in platform/dos/.
    "platform/vga": ["platform/dos", "platform/common"],
    "platform/host": PLATFORM_BELOW_HOST + ["disk_set"],
    "screen": ["platform/vga", "platform/dos", "platform/common", "disk_set"],
    "screen/display": ["screen", "platform/vga", "platform/dos", "platform/common"],
    "input": ["screen", "platform/dos", "platform/common"],
    "archive": ["platform/dos", "platform/common"],
    "driver/shared": INSTALLER + ["screen/display"],
    "install": ["driver/shared"] + INSTALLER,
    "driver": ["install", "driver/shared", "screen/display"] + INSTALLER,
    "main": ["driver", "platform/host", "platform/dos", "platform/common"],
    # The tools share the rooms below the installer's steps, and each other.
    "tools/*": ["tools/*", "archive", "input", "screen", "disk_set", "platform/host"]
               + PLATFORM_BELOW_HOST,
    "tests": ["*"],
    "fuzz": ["*"],
    "bench": ["*"],
}

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def room_of(path):
    parts = path.split("/")
    if parts[0] == "tools" and len(parts) > 2:
        return "tools/" + parts[1]
    rooms = [r for r in ALLOWED if "*" not in r and path.startswith(r + "/")]
    return max(rooms, key=len) if rooms else None


def allowed_rooms(room):
    for pattern, rooms in ALLOWED.items():
        if fnmatch.fnmatchcase(room, pattern):
            return rooms
    return None


def resolve(top, including, name):
    """The project path an include names: beside the including file, else from the top
    (the tests also find their own headers from tests/)."""
    for base in (os.path.dirname(including), "", "tests"):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(top, path)):
            return path
    return None


def circle(graph):
    """One circle of graph (node -> set of nodes) as a list of nodes, or None."""
    state = {}

    def visit(node, trail):
        state[node] = 1
        trail.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, trail)
                if found:
                    return found
        trail.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(os.path.dirname(__file__), ".."))
    listed = subprocess.run(["git", "-C", top, "ls-files", "--cached", "--others",
                             "--exclude-standard", "*.h", "*.cpp"],
                            capture_output=True, text=True, check=True).stdout.split()
    faults = []
    room_arrows = {}
    header_arrows = {}
    for path in listed:
        if not os.path.isfile(os.path.join(top, path)):
            continue
        room = room_of(path)
        if room is None:
            faults.append(f"{path}: in no room of the table")
            continue
        allowed = allowed_rooms(room)
        with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(top, path, match.group(1))
                if target is None:
                    continue
                if path.endswith(".h") and target.endswith(".h"):
                    header_arrows.setdefault(path, set()).add(target)
                target_room = room_of(target)
                if target_room is None or target_room == room:
                    continue
                if not any(fnmatch.fnmatchcase(target_room, r) for r in allowed):
                    faults.append(f"{path}:{number}: {room} may not include {target}"
                                  f" ({target_room})")
                elif "*" not in allowed:
                    room_arrows.setdefault(room, set()).add(target_room)
    found = circle(room_arrows)
    if found:
        faults.append("rooms include each other in a circle: " + " -> ".join(found))
    found = circle(header_arrows)
    if found:
        faults.append("headers include each other in a circle: " + " -> ".join(found))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
