/*
 * Passes the command line to RunVeldra; its result becomes the exit status.
 */
#include "app/GameMain.h"

int main(int argc, char** argv) { return veldra::RunVeldra(argc, argv); }
