#!/usr/bin/env python3
"""Prints the [cipher] section of the development deployment file.

The material is drawn from splitmix64 with a fixed seed, so running this again
prints the same section: the send table is a Fisher-Yates shuffle of 0..255,
the receive table its inverse, then multiplier (forced odd), addend, packet key
and the 32-digit validation string. Production deployments use the servers'
own material instead.
"""
import argparse

MASK = (1 << 64) - 1


class SplitMix64:
    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=lambda s: int(s, 0), default=0x4D4A44455643, help="splitmix64 seed")
    args = parser.parse_args()

    rng = SplitMix64(args.seed)
    send = list(range(256))
    for i in range(255, 0, -1):
        j = rng.next() % (i + 1)
        send[i], send[j] = send[j], send[i]
    recv = [0] * 256
    for i, v in enumerate(send):
        recv[v] = i
    multiplier = (rng.next() & 0xFFFFFFFF) | 1
    addend = rng.next() & 0xFFFFFFFF
    packet_key = rng.next() & 0xFFFFFFFF
    validation = "%016X%016X" % (rng.next(), rng.next())

    print("[cipher]")
    print("send_table = " + "".join("%02X" % v for v in send))
    print("receive_table = " + "".join("%02X" % v for v in recv))
    print("multiplier = 0x%08X" % multiplier)
    print("addend = 0x%08X" % addend)
    print("packet_key = 0x%08X" % packet_key)
    print("validation = " + validation)


if __name__ == "__main__":
    main()
