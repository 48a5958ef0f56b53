/// doc
//! inner
/** block */ /*! inner */ /* nested /* c */ */ //// plain
/***/ x