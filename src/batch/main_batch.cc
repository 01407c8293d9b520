/*
 * Hands the arguments to batchMain and returns its exit status.
 */
#include "batch/batch_run.h"

int main(int argc, char** argv) { return rz::batchMain(argc, argv); }
