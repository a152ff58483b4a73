#!/usr/bin/env python3
"""Draws the ribbon icons under resources/icons: a coloured rounded square with one or two
letters in a 5x7 pixel font, as 32x32 PNG files. Run again after changing the table below."""
import os, struct, zlib

FONT = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "11110", "10001", "10001", "10001", "11110"],
    'C': ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'E': ["11111", "10000", "11110", "10000", "10000", "10000", "11111"],
    'F': ["11111", "10000", "11110", "10000", "10000", "10000", "10000"],
    'H': ["10001", "10001", "11111", "10001", "10001", "10001", "10001"],
    'I': ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    'K': ["10001", "10010", "11100", "10010", "10001", "10001", "10001"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'M': ["10001", "11011", "10101", "10001", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'Q': ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'V': ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    'W': ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    'X': ["10001", "01010", "00100", "00100", "00100", "01010", "10001"],
    '?': ["01110", "10001", "00010", "00100", "00100", "00000", "00100"],
    '@': ["01110", "10001", "10111", "10101", "10111", "10000", "01110"],
}

# name: (letters, colour)
ICONS = {
    'run': ("U", (0x2e, 0x7d, 0x32)), 'testdata': ("T", (0x55, 0x8b, 0x2f)),
    'datacenter': ("DC", (0x1e, 0x5a, 0xa8)), 'single': ("E", (0x39, 0x6a, 0xb1)),
    'collective': ("S", (0x39, 0x6a, 0xb1)), 'messages': ("M", (0x5c, 0x6b, 0x7a)),
    'organisation': ("OE", (0x8e, 0x5a, 0x2b)), 'import': ("I", (0x8e, 0x5a, 0x2b)),
    'exit': ("X", (0xb0, 0x2a, 0x2a)), 'maillog': ("@", (0x6a, 0x3d, 0x9a)),
    'check': ("D", (0x00, 0x79, 0x6b)), 'plausi': ("P", (0x00, 0x79, 0x6b)),
    'sqllog': ("L", (0x45, 0x5a, 0x64)), 'sql': ("Q", (0x45, 0x5a, 0x64)),
    'options': ("O", (0x61, 0x61, 0x61)), 'admin': ("A", (0xc6, 0x6a, 0x00)),
    'module': ("M", (0x9e, 0x6b, 0x00)), 'sysinfo': ("I", (0x15, 0x65, 0xc0)),
    'packagein': ("PI", (0x4e, 0x34, 0x2e)), 'packageout': ("PA", (0x4e, 0x34, 0x2e)),
    'remote': ("FW", (0x00, 0x83, 0x8f)), 'supportmail': ("@", (0xad, 0x14, 0x57)),
    'compress': ("K", (0x37, 0x47, 0x4f)), 'export': ("EX", (0x37, 0x47, 0x4f)),
    'version': ("V", (0x15, 0x65, 0xc0)), 'archiveout': ("AR", (0x5d, 0x40, 0x37)),
    'archivein': ("AR", (0x79, 0x55, 0x48)), 'delete': ("X", (0x8b, 0x1a, 0x1a)),
    'deleteold': ("XX", (0x8b, 0x1a, 0x1a)), 'importdb': ("DB", (0x28, 0x35, 0x93)),
    'person': ("P", (0x6d, 0x4c, 0x41)), 'recipient': ("@", (0x6d, 0x4c, 0x41)),
    'help': ("?", (0x1e, 0x88, 0xe5)), 'program': ("K", (0x1e, 0x5a, 0xa8)),
}

# The data center's tree images by index: a letter for the kind of node, the colour for its state
# (blue open work, green done, red all blocked, grey no state).
OPEN, DONE, BLOCKED, PLAIN = (0x1e, 0x5a, 0xa8), (0x2e, 0x7d, 0x32), (0xb0, 0x2a, 0x2a), (0x61, 0x61, 0x61)
ICONS.update({
    'tree/node01': ("A", OPEN), 'tree/node02': ("B", OPEN), 'tree/node03': ("V", OPEN),
    'tree/node05': ("K", PLAIN), 'tree/node07': ("E", PLAIN), 'tree/node09': ("D", OPEN),
    'tree/node10': ("A", DONE), 'tree/node11': ("B", DONE), 'tree/node12': ("V", DONE),
    'tree/node13': ("D", BLOCKED), 'tree/node14': ("D", DONE), 'tree/node15': ("B", BLOCKED),
    'tree/node16': ("V", BLOCKED), 'tree/node17': ("A", BLOCKED), 'tree/node18': ("P", OPEN),
    'ampelstop': ("X", BLOCKED), 'ampelgo': ("O", DONE),
    'tree/node19': ("P", BLOCKED), 'tree/node20': ("P", DONE), 'tree/node21': ("B?", PLAIN),
})

SIZE = 32


def draw(letters, colour):
    px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    r = 6
    for y in range(SIZE):
        for x in range(SIZE):
            cx = min(max(x, r), SIZE - 1 - r)
            cy = min(max(y, r), SIZE - 1 - r)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                px[y][x] = colour + (255,)
    scale = 3 if len(letters) == 1 else 2
    width = len(letters) * 5 * scale + (len(letters) - 1) * scale
    left = (SIZE - width) // 2
    top = (SIZE - 7 * scale) // 2
    for i, ch in enumerate(letters):
        rows = FONT[ch]
        for gy, row in enumerate(rows):
            for gx, bit in enumerate(row):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            px[top + gy * scale + dy][left + i * 6 * scale + gx * scale + dx] = (255, 255, 255, 255)
    return px


def png(px):
    raw = b''.join(b'\x00' + bytes(c for p in row for c in p) for row in px)
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


if __name__ == '__main__':
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'icons')
    os.makedirs(os.path.join(folder, 'tree'), exist_ok=True)
    for name, (letters, colour) in ICONS.items():
        with open(os.path.join(folder, name + '.png'), 'wb') as f:
            f.write(png(draw(letters, colour)))
