// The compilation that makes a precompiled header set (cmake/Precompiled.cmake); the
// set itself is all it holds.
