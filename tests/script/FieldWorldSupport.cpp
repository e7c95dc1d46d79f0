// The interpreter tests run on the field tests' world: each test folder is a
// program of its own, so the world's code is compiled into this one too.
#include "field/FieldWorldSupport.cpp"
