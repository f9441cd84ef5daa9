/*
 * Passes the arguments to RunQuillane and returns its exit code.
 */
#include "shell/StartUp.h"

int main(int argc, char** argv)
{
    return quillane::RunQuillane(argc, argv);
}
