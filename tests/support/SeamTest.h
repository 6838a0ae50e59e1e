// The fixture of a test that drives windows or the platform under them: the dialog seams at rest around
// it, ready for the test to answer, and a temporary folder for the files it writes.
#pragma once

#include "BookmarkFiles.h"
#include "DialogSeams.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "QtPrinters.h"
#include "TPrintDialog.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class SeamTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    DialogSeams seams;
    QTemporaryDir dir;
};
