#!/usr/bin/env python3
"""Draws the Select Page tree icons (16 x 16 RGBA PNG): 31718 web site,
31717 folder, 131 page. Run from this folder to regenerate them."""
import math
import struct
import zlib

SIZE = 16


def png(pixels):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def blank():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def rect(p, x0, y0, x1, y1, color):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            p[y][x] = color


def folder():
    p = blank()
    edge, tab, body = (150, 110, 20, 255), (240, 190, 60, 255), (250, 210, 90, 255)
    rect(p, 1, 3, 6, 4, edge)
    rect(p, 2, 4, 5, 4, tab)
    rect(p, 1, 5, 14, 13, edge)
    rect(p, 2, 6, 13, 12, body)
    rect(p, 2, 6, 13, 6, (255, 235, 150, 255))
    return p


def page():
    p = blank()
    edge, paper, line = (90, 90, 110, 255), (255, 255, 255, 255), (120, 150, 200, 255)
    rect(p, 3, 1, 12, 14, edge)
    rect(p, 4, 2, 11, 13, paper)
    # folded corner
    for i in range(4):
        for j in range(4 - i):
            p[1 + i][12 - j] = (0, 0, 0, 0)
    for i in range(4):
        p[1 + i][9 + i] = edge
    rect(p, 9, 4, 12, 4, edge)
    for y in (6, 8, 10, 12):
        rect(p, 5, y, 10, y, line)
    return p


def site():
    p = blank()
    c = 7.5
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - c, y - c)
            if d <= 7.2:
                p[y][x] = (60, 130, 210, 255)
                # meridian, equator and two parallels
                if abs(x - c) < 0.6 or abs(y - c) < 0.6 or abs(abs(y - c) - 4) < 0.5:
                    p[y][x] = (200, 230, 255, 255)
                if abs(math.hypot((x - c) * 2.2, y - c) - 7) < 0.9:
                    p[y][x] = (200, 230, 255, 255)
            if 6.4 < d <= 7.6:
                p[y][x] = (20, 70, 140, 255)
    return p


for name, draw in (("31718", site), ("31717", folder), ("131", page)):
    with open(name + ".png", "wb") as f:
        f.write(png(draw()))
