#!/usr/bin/env python3
"""Writes the known-answer vectors of the connection cipher.

Reads the [cipher] section of a settings file, enciphers a fixed series of
client packets (one connection, the clock fixed at --time) and server
answers on the same key stream, and writes them with the material as an INI
file that the cipher tests replay. With --corpus it also writes the server
packets as seeds for the deciphering fuzz target. This is an implementation
of its own, sharing nothing with the client's code; run it only to make a
new vector file on purpose. cipher_vectors.ini beside it was made from the
section that `config/generate-dev-cipher.py --seed 0x4B4154` prints, with the
default --time.
"""
import argparse
import os

CLIENT = [(1, 2, b""), (100, 3, b"\x01"), (100, 4, b"\x02\x03"), (200, 1, b"\x04\x05\x06"),
          (200, 2, bytes(range(4))), (3, 7, bytes(range(17))), (6, 9, bytes(range(255, 155, -1)))]
SERVER = [(1, 100, b""), (1, 101, b"\xaa"), (200, 101, b"\x11\x22"), (200, 102, b"\x31\x32\x33"),
          (0, 1, b"\x00" * 5), (100, 12, bytes(range(64)))]


def read_cipher(path):
    values, section = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line or line[0] in ";#":
            continue
        if line.startswith("["):
            section = line[1:-1]
        elif section == "cipher":
            key, value = (part.strip() for part in line.split("=", 1))
            values[key] = value
    return values


class Cipher:
    def __init__(self, values):
        self.values = values
        self.send_table = bytes.fromhex(values["send_table"])
        self.receive_table = bytes.fromhex(values["receive_table"])
        self.m = int(values["multiplier"], 16)
        self.a = int(values["addend"], 16)
        self.k = int(values["packet_key"], 16)

    def key_map(self, word):
        half = lambda v: ((v * self.m + self.a) & 0xFFFFFFFF) >> 16
        return (half(word & 0xFFFF) | half(word >> 16) << 16) ^ self.k

    def encipher(self, plain, step, key):
        """Maps plain with the step and XORs it with the key stream; returns
        the enciphered bytes (padding dropped), the check code and the new step and key."""
        total, mapped = 0, bytearray()
        for byte in plain:
            total += byte
            mapped.append(self.send_table[(byte + step) & 0xFF])
            step = (step + 3) & 0xFF
        mapped += bytes(-len(mapped) % 4)
        for at in range(0, len(mapped), 4):
            word = int.from_bytes(mapped[at:at + 4], "little") ^ key
            mapped[at:at + 4] = word.to_bytes(4, "little")
            key = self.key_map(word)
        return bytes(mapped[:len(plain)]), (-total) & 0xFF, step, key


def packet(main, sub, payload):
    return main.to_bytes(2, "little") + sub.to_bytes(2, "little") + payload


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cipher", required=True, help="settings file whose [cipher] section is used")
    parser.add_argument("--time", type=lambda s: int(s, 0), default=0x6589A37B, help="clock of the first packet")
    parser.add_argument("--out", required=True, help="vector file to write")
    parser.add_argument("--corpus", help="folder for fuzz seeds made of the server packets")
    args = parser.parse_args()

    values = read_cipher(args.cipher)
    cipher = Cipher(values)
    lines = ["; Known-answer vectors of the connection cipher: one connection whose first",
             "; packet is made at [connection] time, the client packets in order, then the",
             "; server answers in order. Made by make-cipher-vectors.py; a change here",
             "; changes the wire.", "", "[cipher]"]
    lines += ["%s = %s" % (key, values[key]) for key in
              ("send_table", "receive_table", "multiplier", "addend", "packet_key", "validation")]
    lines += ["", "[connection]", "time = 0x%08X" % args.time]

    initial = cipher.key_map(args.time & 0xFFFF)
    step, key = 0, initial
    for number, (main_command, sub, payload) in enumerate(CLIENT, 1):
        body, code, step, key = cipher.encipher(packet(main_command, sub, payload), step, key)
        size = 8 + len(payload)
        if number == 1:
            body = body[:4] + initial.to_bytes(4, "little") + body[4:]
            size += 4
        wire = bytes([2, code]) + size.to_bytes(2, "little") + body
        lines += ["", "[client_%d]" % number, "main = 0x%08X" % main_command, "sub = 0x%08X" % sub,
                  "payload = " + payload.hex().upper(), "wire = " + wire.hex().upper()]

    step, key, server_wires = 0, initial, []
    for number, (main_command, sub, payload) in enumerate(SERVER, 1):
        body, code, step, key = cipher.encipher(packet(main_command, sub, payload), step, key)
        wire = bytes([2, code]) + (8 + len(payload)).to_bytes(2, "little") + body
        server_wires.append(wire)
        lines += ["", "[server_%d]" % number, "main = 0x%08X" % main_command, "sub = 0x%08X" % sub,
                  "payload = " + payload.hex().upper(), "wire = " + wire.hex().upper()]

    plain = bytearray(136)
    plain[2:4] = (136).to_bytes(2, "little")
    plain[6:8] = (2).to_bytes(2, "little")
    for i, char in enumerate(values["validation"][:32]):
        plain[8 + 2 * i] = ord(char)
    mapped = bytearray(plain)
    for i in range(4, 136):
        mapped[i] = cipher.send_table[plain[i]]
    mapped[0] |= 1
    mapped[1] = (-sum(plain[4:])) & 0xFF
    lines += ["", "[validation]", "wire = " + bytes(mapped).hex().upper()]

    with open(args.out, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    if args.corpus:
        os.makedirs(args.corpus, exist_ok=True)
        with open(os.path.join(args.corpus, "server-stream"), "wb") as seed:
            seed.write(b"".join(server_wires))
        for number, wire in enumerate(server_wires[:2], 1):
            with open(os.path.join(args.corpus, "server-%d" % number), "wb") as seed:
                seed.write(wire)


if __name__ == "__main__":
    main()
