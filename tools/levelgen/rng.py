"""A small random source of our own, so the generated scene never changes with
the Python version (the standard library's generators may)."""


class Rng:
    def __init__(self, seed):
        self.state = (seed * 2654435761 + 1) & 0xFFFFFFFFFFFFFFFF

    def next(self):
        # 64-bit LCG (Knuth's MMIX constants); the high bits are the good ones.
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return (self.state >> 11) / float(1 << 53)

    def uniform(self, a, b):
        return a + (b - a) * self.next()

    def index(self, n):
        return min(int(self.next() * n), n - 1)
