#pragma once

class QIODevice;

// Qt keeps a block of 16 or 32 KiB in each of a socket's read and write buffers once they have
// been used, even when they are empty: over TLS that is four blocks, nearly 100 KiB for every
// idle connection. Made to give back each block as soon as its buffer is empty, and freed now
// where a buffer is empty already; a busy connection takes blocks of the size it needs instead.
void releaseBuffersWhileIdle(QIODevice *device);
