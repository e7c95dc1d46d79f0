// The interpreter tests run on the field tests' worlds: each test folder is a
// program of its own, so the worlds' code is compiled into this one too.
#include "field/FieldWorldSupport.cpp"
#include "field/HeroWorldSupport.cpp"
