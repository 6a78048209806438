#pragma once

#include <string>

// The machine signature: the lower-case hexadecimal SHA-256 of the system's
// machine identity (/etc/machine-id, surrounding white space removed), 64
// characters. It is stable for one installation of the system and differs
// between machines.

// Writes the signature and its terminating zero into `signature`, which
// must hold at least HD_OBELTINE_SIZE bytes. 0 on success; any other result
// is a failure, and the buffer then holds an empty text (when size > 0).
int HD_Obeltine(char* signature, unsigned int size);

// Bytes that a signature needs, the terminating zero included.
constexpr unsigned int HD_OBELTINE_SIZE = 65;

// Reads the identity from `path` instead of /etc/machine-id; an empty path
// restores the system file. For tests that play another machine.
void HD_SetMachineIdPathForTesting(const std::string& path);
