# SPDX-License-Identifier: MIT
"""Circuit files written from a list of devices, so that a test can build
the same circuit numbered in any order: a source is ("in", K) for circuit
input K, ("clock",) for the clock, or (D, P) for pin P of the D-th device
as listed; the file numbers the devices in the order asked."""

KINDS = {"and": 1, "or": 2, "nand": 3, "nor": 4, "xor": 5, "not": 6, "d": 7, "t": 8, "sr": 9, "jk": 10}
FLIP_FLOPS = {"d", "t", "sr", "jk"}


class Circuit:
    def __init__(self, inputs):
        self.inputs = inputs
        self.devices = []   # (kind, [source, ...]), listed from 1
        self.outputs = []   # (device as listed, pin)

    def add(self, kind, *sources):
        self.devices.append((kind, list(sources)))
        return len(self.devices)

    def output(self, device, pin=1):
        self.outputs.append((device, pin))

    def kvn(self, order=None):
        """The circuit file's bytes; order lists the devices (as listed) in
        the order the file numbers them (default: as listed)."""
        order = order or list(range(1, len(self.devices) + 1))
        assert sorted(order) == list(range(1, len(self.devices) + 1))
        number = {listed: n for n, listed in enumerate(order, 1)}
        lines = [len(self.devices), self.inputs, len(self.outputs)]
        for device, pin in self.outputs:
            lines += [number[device], pin]
        for listed in order:
            kind, sources = self.devices[listed - 1]
            lines += [len(sources), 2 if kind in FLIP_FLOPS else 1, KINDS[kind]]
            for source in sources:
                if source[0] == "in":
                    lines += [0, source[1]]
                elif source[0] == "clock":
                    lines += [0, 0]
                else:
                    lines += [number[source[0]], source[1]]
            lines += [100 + 60 * number[listed], 100]
        return "".join("%d\r\n" % value for value in lines).encode()


def full_adder(carry_gate="or"):
    """Inputs 1 A, 2 B, 3 Carry in; outputs 1 Sum, 2 Carry out."""
    c = Circuit(3)
    x1 = c.add("xor", ("in", 1), ("in", 2))
    s = c.add("xor", (x1, 1), ("in", 3))
    a1 = c.add("and", ("in", 1), ("in", 2))
    a2 = c.add("and", (x1, 1), ("in", 3))
    co = c.add(carry_gate, (a2, 1), (a1, 1))
    c.output(s)
    c.output(co)
    return c


def full_adder_nand():
    """The same adder of nine NAND gates."""
    c = Circuit(3)
    n1 = c.add("nand", ("in", 1), ("in", 2))
    n2 = c.add("nand", ("in", 1), (n1, 1))
    n3 = c.add("nand", ("in", 2), (n1, 1))
    x = c.add("nand", (n2, 1), (n3, 1))
    n5 = c.add("nand", (x, 1), ("in", 3))
    n6 = c.add("nand", (x, 1), (n5, 1))
    n7 = c.add("nand", ("in", 3), (n5, 1))
    s = c.add("nand", (n6, 1), (n7, 1))
    co = c.add("nand", (n5, 1), (n1, 1))
    c.output(s)
    c.output(co)
    return c


def mux(select_inverted=False):
    """Inputs 1 D0, 2 D1, 3 Select; output 1 Y (D0 while Select is 0)."""
    c = Circuit(3)
    n = c.add("not", ("in", 3))
    a0 = c.add("and", ("in", 1), (n, 1) if not select_inverted else ("in", 3))
    a1 = c.add("and", ("in", 2), ("in", 3) if not select_inverted else (n, 1))
    y = c.add("or", (a0, 1), (a1, 1))
    c.output(y)
    return c


def counter(kind="t", broken=False):
    """A synchronous 3-bit counter on the clock with input 1 Enable; outputs
    1 Q0 (lowest bit), 2 Q1, 3 Q2. kind: t (T flip-flops: pin 1 T, pin 2
    clock), jk (pin 1 J, pin 2 K, pin 3 clock) or d (pin 1 D, pin 2 clock,
    each D fed by an XOR of its Q and the carry into it)."""
    c = Circuit(1)
    # Flip-flops first, so that the gates that feed them are numbered above them.
    ff = []
    for bit in range(3):
        ff.append(c.add(kind, *([None] * {"t": 2, "jk": 3, "d": 2}[kind])))
    carry1 = c.add("and", ("in", 1), (ff[0], 1))
    carry2 = c.add("and", (carry1, 1), (ff[1], 1) if not broken else (ff[0], 1))
    carries = [("in", 1), (carry1, 1), (carry2, 1)]
    for bit in range(3):
        if kind == "t":
            sources = [carries[bit], ("clock",)]
        elif kind == "jk":
            sources = [carries[bit], carries[bit], ("clock",)]
        else:
            x = c.add("xor", (ff[bit], 1), carries[bit])
            sources = [(x, 1), ("clock",)]
        c.devices[ff[bit] - 1] = (kind, sources)
    for bit in range(3):
        c.output(ff[bit])
    return c
