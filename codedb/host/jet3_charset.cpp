/*
 * Sets the Linux driver's default Jet 3 code page.
 */
#include "codedb/host/jet3_charset.h"

#include <cstdlib>

namespace codedb::host {

void PresetJet3Charset() {
#ifndef _WIN32
  setenv("MDB_JET3_CHARSET", "CP936", /*overwrite=*/0);
#endif
}

}  // namespace codedb::host
