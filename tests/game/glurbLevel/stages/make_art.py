#!/usr/bin/env python3
"""Draws the pixel art of the test stages (run from this folder; writes the PNG files beside the
stage files), writes the meadow's chime (meadow/chime.wav, the sound the stage soak plays) and,
given a music file, packs factory.xml with it into factory/level.vpx. One palette for all of
them, so the fixtures look like one game."""
import math, random, struct, zlib, os

P = {
    'ink': (34, 32, 52), 'night': (48, 44, 80), 'dusk': (69, 60, 110), 'sky0': (95, 155, 210),
    'sky1': (130, 190, 230), 'sky2': (175, 220, 240), 'hill0': (70, 130, 110), 'hill1': (95, 160, 120),
    'grass0': (60, 140, 60), 'grass1': (100, 190, 70), 'grass2': (160, 220, 90), 'dirt0': (110, 70, 45),
    'dirt1': (140, 95, 60), 'dirt2': (170, 125, 80), 'wood0': (120, 75, 40), 'wood1': (165, 110, 60),
    'wood2': (205, 150, 90), 'stone0': (85, 90, 105), 'stone1': (125, 130, 145), 'stone2': (170, 175, 190),
    'gold0': (200, 140, 30), 'gold1': (245, 200, 60), 'gold2': (255, 240, 150), 'red0': (140, 30, 45),
    'red1': (200, 50, 60), 'red2': (240, 110, 100), 'white': (250, 250, 245), 'cloud': (235, 240, 250),
    'cloud2': (200, 210, 230), 'teal': (60, 170, 170), 'pink': (240, 150, 190), 'orange': (240, 140, 50),
    'rust0': (120, 60, 40), 'rust1': (170, 90, 50), 'steel0': (60, 65, 80), 'steel1': (100, 108, 125),
    'steel2': (150, 158, 175), 'hazard': (250, 200, 40), 'glow': (255, 250, 180),
}


class Canvas:
    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]
        if fill:
            self.rect(0, 0, w, h, fill)

    def set(self, x, y, c, a=255):
        if 0 <= x < self.w and 0 <= y < self.h:
            if c is None:
                self.px[y][x] = (0, 0, 0, 0)
                return
            if isinstance(c, str):
                c = P[c]
            self.px[y][x] = (c[0], c[1], c[2], a)

    def rect(self, x, y, w, h, c, a=255):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.set(i, j, c, a)

    def outline(self, x, y, w, h, c):
        for i in range(x, x + w):
            self.set(i, y, c); self.set(i, y + h - 1, c)
        for j in range(y, y + h):
            self.set(x, j, c); self.set(x + w - 1, j, c)

    def disc(self, cx, cy, r, c, a=255):
        for j in range(int(cy - r - 1), int(cy + r + 2)):
            for i in range(int(cx - r - 1), int(cx + r + 2)):
                if (i + 0.5 - cx) ** 2 + (j + 0.5 - cy) ** 2 <= r * r:
                    self.set(i, j, c, a)

    def ring(self, cx, cy, r, c):
        for j in range(int(cy - r - 1), int(cy + r + 2)):
            for i in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.sqrt((i + 0.5 - cx) ** 2 + (j + 0.5 - cy) ** 2)
                if r - 1 < d <= r:
                    self.set(i, j, c)

    def get(self, x, y):
        return self.px[y][x]

    def blit(self, other, ox, oy):
        for j in range(other.h):
            for i in range(other.w):
                p = other.px[j][i]
                if p[3]:
                    self.set(ox + i, oy + j, p[:3], p[3])

    def save(self, path):
        raw = b''.join(b'\x00' + b''.join(struct.pack('4B', *p) for p in row) for row in self.px)
        def chunk(t, d):
            return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
        data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)


def dither_bands(c, x0, y0, w, h, colors):
    """Vertical gradient through `colors` with a 2x2 ordered dither at each border."""
    n = len(colors)
    for j in range(h):
        t = j / max(1, h - 1) * (n - 1)
        k = min(int(t), n - 2)
        f = t - k
        for i in range(w):
            threshold = [0.25, 0.75, 1.0, 0.5][(i % 2) + 2 * (j % 2)]
            c.set(x0 + i, y0 + j, colors[k + 1] if f > threshold * 0.999 else colors[k])


def hills(c, base, amp, period, phase, color, top):
    for i in range(c.w):
        hgt = base + amp * math.sin(i / period + phase) + amp * 0.4 * math.sin(i / (period * 0.37) + phase * 2)
        for j in range(int(top - hgt), c.h):
            c.set(i, j, color)


def meadow():
    rnd = random.Random(7)
    sky = Canvas(320, 180)
    dither_bands(sky, 0, 0, 320, 130, ['sky0', 'sky1', 'sky2'])
    sky.rect(0, 130, 320, 50, 'sky2')
    hills(sky, 18, 6, 30, 0.5, P['hill0'], 150)
    hills(sky, 10, 5, 19, 2.0, P['hill1'], 158)
    sky.save('meadow/sky.png')

    ground = Canvas(320, 44, 'dirt1')
    for i in range(320):
        top = 4 + (1 if (i * 7) % 5 == 0 else 0)
        for j in range(top):
            ground.set(i, j, 'grass1' if j > 0 else 'grass2')
        ground.set(i, top, 'grass0')
        if i % 3 == 0:
            ground.set(i, top + 1, 'grass0')
    for _ in range(140):
        x, y = rnd.randrange(320), rnd.randrange(9, 44)
        ground.set(x, y, rnd.choice(['dirt0', 'dirt2']))
        if rnd.random() < 0.3:
            ground.set(x + 1, y, 'dirt0')
    for _ in range(10):
        x, y = rnd.randrange(4, 316), rnd.randrange(14, 40)
        ground.rect(x, y, 4, 3, 'stone1'); ground.rect(x + 1, y, 2, 1, 'stone2'); ground.rect(x, y + 2, 4, 1, 'stone0')
    ground.save('meadow/ground.png')

    plank = Canvas(64, 8)
    plank.rect(0, 0, 64, 8, 'wood1')
    plank.rect(0, 0, 64, 1, 'wood2'); plank.rect(0, 6, 64, 2, 'wood0')
    for x in (0, 21, 42, 63):
        plank.rect(x, 1, 1, 5, 'wood0')
    for x in (3, 24, 45, 60):
        plank.set(x, 3, 'ink')
    for x in range(5, 60, 9):
        plank.set(x, 2, 'wood0'); plank.set(x + 1, 2, 'wood0')
    plank.save('meadow/plank.png')

    mover = Canvas(40, 8)
    mover.rect(0, 0, 40, 8, 'stone1'); mover.rect(0, 0, 40, 1, 'stone2'); mover.rect(0, 6, 40, 2, 'stone0')
    for x in (9, 19, 29):
        mover.rect(x, 1, 1, 5, 'stone0')
    mover.outline(0, 0, 40, 8, 'ink')
    mover.save('meadow/mover.png')

    cloud = Canvas(40, 16)
    for cx, cy, r in ((10, 10, 6), (19, 7, 7), (29, 9, 6), (34, 11, 4)):
        cloud.disc(cx, cy, r, 'cloud')
    for i in range(40):
        for j in range(16):
            if cloud.get(i, j)[3] and j > 11:
                cloud.set(i, j, 'cloud2')
    cloud.save('meadow/cloud.png')

    # The sun: 6 frames of 32x32: mild 0-1 (a slow blink of the rays), boredIn 2, bored 3,
    # boredOut 2 (played back), excited 4-5.
    sun = Canvas(192, 32)
    for f in range(6):
        s = Canvas(32, 32)
        ray = 'gold1' if f % 2 == 0 else 'gold2'
        for k in range(8):
            a = k * math.pi / 4 + (0.2 if f in (4, 5) and f % 2 else 0)
            for d in range(11, 15 if f not in (4, 5) else 16):
                s.set(int(16 + math.cos(a) * d), int(16 + math.sin(a) * d), ray)
        s.disc(16, 16, 10, 'gold1'); s.ring(16, 16, 10, 'gold0')
        s.disc(13, 13, 3, 'gold2', 160)
        if f in (0, 1):  # mild: open eyes, smile
            s.rect(12, 14, 2, 3, 'ink'); s.rect(19, 14, 2, 3, 'ink')
            for i in range(13, 20):
                s.set(i, 20 + (1 if 14 < i < 18 else 0), 'ink')
        elif f == 2:  # half-closed
            s.rect(12, 15, 2, 1, 'ink'); s.rect(19, 15, 2, 1, 'ink'); s.rect(14, 20, 5, 1, 'ink')
        elif f == 3:  # bored: closed eyes, flat mouth
            s.rect(11, 15, 4, 1, 'ink'); s.rect(18, 15, 4, 1, 'ink'); s.rect(14, 21, 5, 1, 'ink')
        else:  # excited: big eyes, open mouth
            s.rect(11, 12, 3, 4, 'ink'); s.rect(19, 12, 3, 4, 'ink')
            s.set(11, 12, 'white'); s.set(19, 12, 'white')
            s.rect(13, 19, 7, 3, 'red0'); s.rect(14, 21, 5, 1, 'red2')
        s.disc(10, 18, 1.5, 'red2', 200); s.disc(23, 18, 1.5, 'red2', 200)
        sun.blit(s, f * 32, 0)
    sun.save('meadow/sun.png')

    fly = Canvas(28, 7)
    for f, col in enumerate(['glow', 'gold2', 'teal', 'pink']):
        fly.disc(f * 7 + 3.5, 3.5, 3, col, 90)
        fly.disc(f * 7 + 3.5, 3.5, 1.6, col, 255)
        fly.set(f * 7 + 3, 3, 'white')
    fly.save('meadow/firefly.png')

    lamp = Canvas(12, 22)
    lamp.rect(5, 8, 2, 14, 'steel0')
    lamp.rect(2, 2, 8, 7, 'steel1'); lamp.outline(2, 2, 8, 7, 'ink')
    lamp.rect(4, 4, 4, 3, 'glow'); lamp.rect(3, 0, 6, 2, 'steel0'); lamp.rect(3, 20, 6, 2, 'steel0')
    lamp.save('meadow/lamp.png')

    halo = Canvas(24, 24)
    for r, a in ((11, 50), (8, 80), (5, 120)):
        halo.disc(12, 12, r, 'glow', a)
    halo.save('meadow/halo.png')

    tufts = Canvas(320, 14)
    for i in range(0, 320, 3):
        h = 4 + int(5 * abs(math.sin(i * 0.37))) + (i * 13) % 3
        for j in range(h):
            tufts.set(i + (1 if j > h // 2 and i % 2 else 0), 13 - j, 'grass0' if j < h - 2 else 'grass2')
    for i in range(5, 320, 37):
        tufts.disc(i, 7, 2, 'pink'); tufts.set(i, 7, 'gold2')
    tufts.save('meadow/tufts.png')

    icon = Canvas(48, 27)
    icon.blit(scaled(sky, 48, 27), 0, 0)
    icon.rect(0, 21, 48, 6, 'grass1'); icon.rect(0, 21, 48, 1, 'grass2')
    icon.disc(38, 7, 4, 'gold1'); icon.outline(0, 0, 48, 27, 'ink')
    icon.save('meadow/icon.png')


def scaled(c, w, h):
    out = Canvas(w, h)
    for j in range(h):
        for i in range(w):
            p = c.get(i * c.w // w, j * c.h // h)
            out.set(i, j, p[:3], p[3])
    return out


def casino():
    rnd = random.Random(3)
    bg = Canvas(320, 180, 'night')
    for i in range(0, 320, 16):  # curtain folds
        for x in range(i, i + 16):
            shade = 'red0' if (x - i) < 5 else ('red1' if (x - i) < 12 else 'red2')
            for y in range(0, 128):
                if (x - i) in (5, 12) and y % 2:
                    continue
                bg.set(x, y, shade)
    for x in range(320):
        bg.set(x, 0, 'gold0'); bg.set(x, 1, 'gold1'); bg.set(x, 127, 'gold0')
    for y in range(128, 180):
        for x in range(320):
            bg.set(x, y, 'dusk' if ((x // 8) + (y // 8)) % 2 else 'night')
    for _ in range(30):
        bg.set(rnd.randrange(320), rnd.randrange(130, 180), 'gold1')
    bg.save('casino/bg.png')

    floor = Canvas(320, 28, 'ink')
    floor.rect(0, 0, 320, 2, 'gold1'); floor.rect(0, 2, 320, 1, 'gold0')
    for x in range(0, 320, 20):
        floor.rect(x, 6, 10, 3, 'dusk')
    floor.save('casino/floor.png')

    # The cabinet is drawn over the reels: its window (x 8-73, y 34-58) is left open, the rest
    # hides the icons the reels hold at their edges.
    cab = Canvas(88, 86)
    cab.rect(0, 8, 88, 78, 'red1'); cab.outline(0, 8, 88, 78, 'ink')
    cab.rect(2, 10, 2, 74, 'red2'); cab.rect(84, 10, 2, 74, 'red0')
    cab.rect(4, 0, 80, 14, 'gold1'); cab.outline(4, 0, 80, 14, 'ink')
    for x in range(8, 80, 8):
        cab.disc(x + 2, 7, 2, 'white' if (x // 8) % 2 else 'pink')
    cab.rect(14, 18, 60, 10, 'ink')
    for k, col in enumerate(('gold1', 'red2', 'gold1')):
        cab.rect(18 + k * 18, 21, 14, 4, col)
    cab.rect(5, 31, 72, 31, 'gold0'); cab.outline(5, 31, 72, 31, 'ink')
    cab.rect(8, 34, 66, 25, None, 0)
    for x in (27, 50):
        cab.rect(x + 8 - 8, 34, 5, 25, 'gold0'); cab.rect(x + 2, 34, 1, 25, 'gold1')
    cab.rect(8, 45, 2, 3, 'red1'); cab.rect(72, 45, 2, 3, 'red1')
    cab.rect(6, 66, 76, 14, 'red0'); cab.rect(30, 70, 28, 3, 'ink')
    cab.rect(0, 82, 88, 4, 'gold0')
    cab.save('casino/cabinet.png')

    back = Canvas(66, 25, 'white')
    for y in (0, 1, 23, 24):
        back.rect(0, y, 66, 1, 'cloud2')
    back.save('casino/reels.png')

    # Nine icons of 17x17: fish, bell, cherry, lemon, plum, coins, cat, seven, crown.
    icons = Canvas(153, 17)
    def ic(k):
        return k * 17
    def fish(o):
        icons.disc(o + 8, 8.5, 5, 'teal'); icons.rect(o + 12, 5, 3, 7, 'teal'); icons.set(o + 6, 7, 'ink')
        icons.rect(o + 14, 4, 2, 2, 'teal'); icons.rect(o + 14, 11, 2, 2, 'teal')
    def bell(o):
        icons.disc(o + 8.5, 7, 5, 'gold1'); icons.rect(o + 3, 7, 11, 5, 'gold1'); icons.rect(o + 2, 12, 13, 2, 'gold0')
        icons.disc(o + 8.5, 14.5, 1.5, 'gold0'); icons.set(o + 6, 5, 'gold2')
    def cherry(o):
        icons.disc(o + 5, 12, 3, 'red1'); icons.disc(o + 11, 12, 3, 'red1'); icons.set(o + 4, 11, 'red2'); icons.set(o + 10, 11, 'red2')
        for t in range(8):
            icons.set(o + 5 + t // 2, 9 - t, 'grass0'); icons.set(o + 11 - t // 3, 9 - t, 'grass0')
        icons.rect(o + 8, 1, 4, 2, 'grass1')
    def lemon(o):
        icons.disc(o + 8.5, 8.5, 5.5, 'hazard'); icons.set(o + 2, 8, 'gold0'); icons.set(o + 15, 8, 'gold0'); icons.set(o + 6, 6, 'gold2')
    def plum(o):
        icons.disc(o + 8.5, 9.5, 5.5, 'dusk'); icons.set(o + 6, 7, 'pink'); icons.rect(o + 8, 2, 2, 3, 'grass0')
    def coins(o):
        for k, (x, y) in enumerate(((4, 11), (9, 11), (6, 6), (11, 6))):
            icons.disc(o + x + 1, y + 1, 3.2, 'gold1'); icons.ring(o + x + 1, y + 1, 3.2, 'gold0')
    def cat(o):
        icons.disc(o + 8.5, 10, 5.5, 'orange'); icons.rect(o + 3, 2, 3, 5, 'orange'); icons.rect(o + 11, 2, 3, 5, 'orange')
        icons.set(o + 6, 9, 'ink'); icons.set(o + 11, 9, 'ink'); icons.set(o + 8, 12, 'pink')
    def seven(o):
        icons.rect(o + 3, 2, 11, 3, 'red1'); 
        for t in range(11):
            icons.rect(o + 12 - t // 2, 5 + t, 3, 1, 'red1')
        icons.rect(o + 3, 2, 11, 1, 'red2')
    def crown(o):
        icons.rect(o + 2, 8, 13, 6, 'gold1'); icons.rect(o + 2, 14, 13, 1, 'gold0')
        for x in (2, 8, 14):
            icons.rect(o + x, 4, 1, 4, 'gold1'); icons.set(o + x, 3, 'red1')
        icons.set(o + 5, 10, 'teal'); icons.set(o + 11, 10, 'teal')
    for k, f in enumerate((fish, bell, cherry, lemon, plum, coins, cat, seven, crown)):
        f(ic(k))
    icons.save('casino/icons.png')

    lever = Canvas(36, 28)  # 3 frames of 12x28: up, middle, down
    for f, knob in enumerate((3, 12, 21)):
        o = f * 12
        lever.rect(o + 5, min(knob, 21) + 2, 2, 22 - min(knob, 21), 'steel1')
        lever.rect(o + 3, 22, 6, 6, 'steel0')
        lever.disc(o + 6, knob + 2, 3, 'red1'); lever.set(o + 5, knob + 1, 'red2')
    lever.save('casino/lever.png')

    confetti = Canvas(12, 4)
    for f, col in enumerate(('gold1', 'pink', 'teal')):
        confetti.rect(f * 4, 1, 3, 2, col)
    confetti.save('casino/confetti.png')

    icon = scaled(bg, 48, 27)
    icon.rect(18, 8, 12, 12, 'red1'); icon.outline(0, 0, 48, 27, 'ink')
    icon.save('casino/icon.png')


def factory():
    rnd = random.Random(11)
    bg = Canvas(320, 180, 'steel0')
    for y in range(0, 180, 20):  # panels
        for x in range(0, 320, 40):
            bg.outline(x, y, 40, 20, 'ink')
            bg.set(x + 3, y + 3, 'steel1'); bg.set(x + 36, y + 3, 'steel1')
    for x in range(20, 320, 80):  # pipes
        bg.rect(x, 0, 6, 150, 'rust0'); bg.rect(x + 1, 0, 2, 150, 'rust1')
    bg.rect(0, 30, 320, 5, 'rust0'); bg.rect(0, 31, 320, 2, 'rust1')
    bg.save('factory/bg.png')

    floor = Canvas(320, 30, 'steel1')
    floor.rect(0, 0, 320, 2, 'steel2')
    for x in range(0, 320, 10):
        floor.rect(x, 4, 6, 2, 'steel0')
    for x in range(0, 320, 20):
        for k in range(6):
            floor.set(x + k, 24 + k // 2, 'hazard'); floor.set(x + 10 + k, 24 + k // 2, 'ink')
    floor.rect(0, 22, 320, 1, 'ink')
    floor.save('factory/floor.png')

    belt = Canvas(96 * 4, 8)  # 4 frames of a conveyor belt
    for f in range(4):
        o = f * 96
        belt.rect(o, 0, 96, 8, 'steel0'); belt.rect(o, 1, 96, 2, 'steel1')
        for x in range(-8, 96, 8):
            xx = x + f * 2
            if 0 <= xx < 96:
                belt.rect(o + xx, 1, 2, 2, 'hazard')
        for x in (4, 48, 92):
            belt.disc(o + x, 5.5, 2, 'steel2')
    belt.save('factory/belt.png')

    crate = Canvas(16, 16, 'wood1')
    crate.outline(0, 0, 16, 16, 'wood0'); crate.outline(1, 1, 14, 14, 'wood2')
    for t in range(14):
        crate.set(1 + t, 1 + t, 'wood0'); crate.set(14 - t, 1 + t, 'wood0')
    crate.save('factory/crate.png')

    crusher = Canvas(48, 24, 'steel1')
    crusher.rect(0, 18, 48, 6, 'steel2')
    for x in range(0, 48, 8):
        crusher.rect(x, 20, 4, 4, 'hazard')
    crusher.outline(0, 0, 48, 24, 'ink'); crusher.rect(20, 0, 8, 18, 'steel0')
    crusher.save('factory/crusher.png')

    bumper = Canvas(40, 20)  # 2 frames of 20x20: idle, hit
    for f in range(2):
        o = f * 20
        bumper.disc(o + 10, 10, 9, 'red1' if f == 0 else 'red2'); bumper.ring(o + 10, 10, 9, 'ink')
        bumper.disc(o + 10, 10, 4, 'white' if f else 'red2'); bumper.set(o + 7, 6, 'white')
    bumper.save('factory/bumper.png')

    spring = Canvas(24, 10)
    spring.rect(0, 0, 24, 3, 'teal'); spring.rect(0, 0, 24, 1, 'white')
    for x in range(2, 22, 4):
        spring.rect(x, 3, 2, 7, 'steel2')
    spring.rect(0, 8, 24, 2, 'steel0')
    spring.save('factory/spring.png')

    icon = scaled(bg, 48, 27)
    icon.rect(10, 10, 8, 8, 'wood1'); icon.outline(0, 0, 48, 27, 'ink')
    icon.save('factory/icon.png')


def save_floor(path, shades, step):
    """A 320 x 40 floor of boards or slabs `step` pixels wide: dark joints, a light top edge."""
    floor = Canvas(320, 40, shades[1])
    for i in range(0, 320, step):
        floor.rect(i, 0, 1, 40, shades[0])
    floor.rect(0, 0, 320, 1, shades[2])
    floor.save(path)


def save_icon(scene, path):
    """The stage select's strip of a 50 x 30 scene: the scene (selected), then the scene dimmed."""
    icon = Canvas(100, 30)
    icon.blit(scene, 0, 0)
    for j in range(30):
        for i in range(50):
            r, g, b, a = scene.get(i, j)
            icon.set(50 + i, j, (r * 3 // 5, g * 3 // 5, b * 3 // 5), a)
    icon.save(path)


def yarns():
    """A library hall for the stage of long texts: shelves of books, a wooden floor, an open book."""
    rnd = random.Random(11)
    bg = Canvas(320, 180)
    dither_bands(bg, 0, 0, 320, 140, ['night', 'dusk', 'wood0'])
    for shelf in (30, 70, 110):
        bg.rect(0, shelf + 26, 320, 3, 'wood1'); bg.rect(0, shelf + 29, 320, 1, 'wood0')
        x = 2
        while x < 318:
            w, h = rnd.randrange(3, 7), rnd.randrange(16, 26)
            bg.rect(x, shelf + 26 - h, w, h, rnd.choice(['red0', 'teal', 'gold0', 'stone1', 'hill0', 'dusk']))
            bg.set(x, shelf + 26 - h + 2, 'gold2')
            x += w + rnd.randrange(0, 3)
    bg.save('yarns/bg.png')

    save_floor('yarns/floor.png', ['wood0', 'wood1', 'wood2'], 24)

    # The stage select's two frames of 50 x 30: selected, and dimmed.
    scene = scaled(bg, 50, 30)
    scene.rect(15, 10, 20, 12, 'white'); scene.rect(24, 10, 2, 12, 'stone1')
    for y in (13, 16, 19):
        scene.rect(17, y, 6, 1, 'stone2'); scene.rect(27, y, 6, 1, 'stone2')
    scene.outline(0, 0, 50, 30, 'ink')
    save_icon(scene, 'yarns/icon.png')


def yonder():
    """A castle on a northern mountain for the stage of texts in many scripts: snowy peaks at dusk,
    the castle's towers against the sky, a stone floor."""
    bg = Canvas(320, 180)
    dither_bands(bg, 0, 0, 320, 140, ['night', 'dusk', 'sky0'])
    for x, y in ((20, 12), (75, 30), (140, 8), (210, 22), (290, 15), (250, 40), (40, 45)):
        bg.set(x, y, 'glow')
    for peak, height, color in ((60, 70, 'stone0'), (170, 95, 'stone1'), (270, 60, 'stone0')):
        for dx in range(-110, 111):
            top = 140 - height + abs(dx) * height // 110
            bg.rect(peak + dx, top, 1, 140 - top, color)
            if abs(dx) < height // 6:
                bg.rect(peak + dx, top, 1, 4, 'white')
    bg.rect(150, 60, 40, 30, 'ink')
    for tx in (146, 184):
        bg.rect(tx, 50, 10, 40, 'ink'); bg.rect(tx + 2, 46, 6, 4, 'red0')
    bg.rect(166, 76, 8, 14, 'gold1'); bg.rect(155, 66, 3, 4, 'gold1'); bg.rect(182, 66, 3, 4, 'gold1')
    bg.save('yonder/bg.png')

    save_floor('yonder/floor.png', ['stone0', 'stone1', 'stone2'], 16)

    # The stage select's two frames of 50 x 30: selected, and dimmed.
    scene = scaled(bg, 50, 30)
    scene.outline(0, 0, 50, 30, 'ink')
    save_icon(scene, 'yonder/icon.png')


def chime():
    """meadow/chime.wav: 0.4 s of a bell-like tone (880 Hz and its octave, dying away), 16-bit
    mono at 22.05 kHz."""
    rate, n = 22050, int(22050 * 0.4)
    samples = []
    for i in range(n):
        t = i / rate
        v = (0.7 * math.sin(2 * math.pi * 880 * t) + 0.3 * math.sin(2 * math.pi * 1760 * t)) * math.exp(-5 * t)
        v *= min(1.0, i / 64.0) * min(1.0, (n - i) / 256.0)
        samples.append(int(round(v * 16000)))
    data = struct.pack('<%dh' % n, *samples)
    head = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 1, rate, rate * 2, 2, 16)
    with open('meadow/chime.wav', 'wb') as f:
        f.write(head + b'data' + struct.pack('<I', len(data)) + data)


def pack_factory(audio_path):
    """factory/level.vpx: factory.xml and a music file in the packed layout (int32 LE lengths)."""
    text = open('factory.xml', 'rb').read()
    audio = open(audio_path, 'rb').read()
    with open('factory/level.vpx', 'wb') as f:
        f.write(struct.pack('<i', len(text)) + text + struct.pack('<i', len(audio)) + audio)


if __name__ == '__main__':
    import sys
    meadow(); casino(); factory(); yarns(); yonder(); chime()
    # The packed stage's music: the engine's beep (pebblemint/sounds/beep.ogg after a build).
    if len(sys.argv) > 1:
        pack_factory(sys.argv[1])
