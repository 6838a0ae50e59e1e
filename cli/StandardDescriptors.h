// Standard input, output and error as the program finds them. A stream the shell closed
// (`<&-`) leaves its number free, and the first file the program opens would take it: standard
// input would then read the program's own file. Each closed one is therefore held by /dev/null
// opened the other way round, so that using it fails with "Bad file descriptor", as it should.
#pragma once

void holdClosedStandardDescriptors();
