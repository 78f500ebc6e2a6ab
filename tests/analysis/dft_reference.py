# The reference transforms for dft_test: numpy's FFT of every case in the
# file named on the command line. A case is a line "real N" or "complex N"
# followed by N lines of values ("re im" for complex ones); the answer is,
# per case, one line per bin "re im" (bins 0..N/2 of a real case, all N of
# a complex one), with every digit of the double.
import sys

import numpy

lines = open(sys.argv[1]).read().split("\n")
i = 0
out = []
while i < len(lines) and lines[i]:
    kind, n = lines[i].split()
    n = int(n)
    rows = [list(map(float, l.split())) for l in lines[i + 1:i + 1 + n]]
    i += 1 + n
    if kind == "real":
        bins = numpy.fft.rfft(numpy.array([r[0] for r in rows]))
    else:
        bins = numpy.fft.fft(numpy.array([complex(r[0], r[1]) for r in rows]))
    out.extend("%r %r" % (b.real, b.imag) for b in bins)
print("\n".join(out))
