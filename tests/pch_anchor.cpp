// Compiled only to hold the precompiled Qt headers that every test reuses.
