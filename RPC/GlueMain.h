#pragma once
// The program's entry: started by the host-side plug-in with the pad path, the RPC trace-log
// path and the main-log path; started any other way it shows the installation message.

int glueMain(int argc, char** argv);

void showInstallationMessage(int argc, char** argv);
