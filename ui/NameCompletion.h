// Completion of file names as they are typed into a field: folders and files of the file system,
// compared with case as the file system does, nothing remembered.
#pragma once

class QLineEdit;

void completeFileNames(QLineEdit& field);
