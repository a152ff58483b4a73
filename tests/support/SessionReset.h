#pragma once

namespace kelmirad::test {

// The program's document session as a fresh start has it: stopped, LibreOffice as its converter,
// no installation known. Tests reset it together with the program's variables.
void resetDocumentSession();

} // namespace kelmirad::test
