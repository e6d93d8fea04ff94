#pragma once
// The code page the driver reads Access 97 text in.
namespace codedb::host {

// An Access 97 (Jet 3) file keeps its text in the code page it was written in,
// which for a code table is 936, as the Access driver on a Chinese Windows
// reads it; the Linux driver takes CP1252 unless MDB_JET3_CHARSET names
// another. Sets it to CP936 unless the user has set it. Call before the first
// connection; on Windows it does nothing.
void PresetJet3Charset();

}  // namespace codedb::host
