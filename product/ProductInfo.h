#pragma once
// The product's fixed names and version, shared by the frame, the logs and the windows.

#include <QString>

QString productVersion();
QString productName();
QString buildDescription();
