// The main window.
#pragma once
#include <QWidget>
