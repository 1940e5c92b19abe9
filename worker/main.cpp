#include "worker/GlueMain.h"

int main(int argc, char** argv)
{
    return glueMain(argc, argv);
}
