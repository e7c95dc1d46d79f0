// The map commands that need the real hero run on the field tests' hero world.
#include "field/HeroWorldSupport.cpp"
