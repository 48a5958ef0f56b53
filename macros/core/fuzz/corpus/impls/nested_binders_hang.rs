
impl<a, imnT:
for<'a, T:
fa, TmnT:
for<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nimpl8smpl:
fnimr<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nim<'a, T:
fa, T:
fnimpr<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nim<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, mnT:
for<'a, T:
fa, TmnT:
for<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nimpl8smpl:
fnimr<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nim<'a, T:
fa, T:
fnimpr<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nim<'a, T:
fa, T:
fnimpl<fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nimpl8smpl:
fnimpl<for< T:Self<lmis ,nimpl8smpl:
fnimr<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nim<'a, T:
fa, T:
fnimpr<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nim<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, mnT:
for<'a, T:
fa, TmnT:
for<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nimpl8smpl:
fnimr<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nim<'a, T:
fa, T:
fnimpr<'a, T:
fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nim<'a, T:
fa, T:
fnimpl<fa, T:
fnimpl<for<'a, T:
fa, T:Self<lmis ,nimpl8smpl:
fnimpl<for<'a, T:
fa, T:
fnp<lmimpl<a, imnpl<s ,nimpl8smpl<s ,nimp      +++'a, T:
fa, T:
fnp<lmimpl<a, imnpl<s ,nimpl8smpl<s ,nimp      +++++++++++++++++++++++++++as+++set 