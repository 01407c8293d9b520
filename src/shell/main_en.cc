/*
 * Starts the program with the English edition and returns its result.
 */
#include "shell/program.h"
#include "texts/edition.h"

int main(int argc, char** argv) { return rz::runProgram(rz::englishEdition(), argc, argv); }
