// Where the real browser exports the tests read are kept, and how a test that cannot find them says so.
// Standard C++ only, for the engine's tests as for the windows'.
#pragma once

#include <string>

// The folder the build was given as ORVILANE_FIXTURES_DIR.
inline std::string fixturesDir()
{
    return ORVILANE_FIXTURES_DIR;
}

// The skip message of a test whose real exports are missing: what it looked for, where, and how to give
// the build the folder.
inline std::string missingFixtures(const std::string& what)
{
    return what + " not found in the fixtures folder " + fixturesDir() +
           "; configure with -DORVILANE_FIXTURES_DIR=<folder of real bookmark exports> to run this test";
}

// The folder the build was given as ORVILANE_SOURCES_DIR: browsers' own bookmark stores (Bookmarks
// files, places databases) and services' exports.
inline std::string sourcesDir()
{
    return ORVILANE_SOURCES_DIR;
}

// The skip message of a test whose real source files are missing.
inline std::string missingSources(const std::string& what)
{
    return what + " not found in the sources folder " + sourcesDir() +
           "; configure with -DORVILANE_SOURCES_DIR=<folder of real bookmark files> to run this test";
}
