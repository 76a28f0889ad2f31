// The target that makes the precompiled GoogleTest header the test programs share; it has no
// code of its own.
