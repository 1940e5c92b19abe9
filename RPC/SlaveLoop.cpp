/*
 * Returns exit code 0 at once, without reading the pad path.
 */
#include "RPC/SlaveLoop.h"

int work_as_slave(const char* /*padPath*/)
{
    return 0;
}
