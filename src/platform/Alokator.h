// How the process's allocator treats the large buffers of the ZIP writer's workers.
#pragma once

namespace zapasnik::platforma {

// Blocks of 128 KiB and more are taken from the system on their own and given back as soon as they are
// freed, so that the memory of the buffers of pieces already written does not stay with the process.
// glibc's allocator otherwise raises that bound to the largest block freed so far and keeps up to
// twice as much of the freed memory; the Windows heap gives large blocks back by itself (nothing to
// do there). Safe to call any number of times from any thread.
void OddawajDuzeBloki();

} // namespace zapasnik::platforma
