// `name = Name` arguments: missing values, repetition, clashing names.
use vantrel::vantrel;

#[vantrel(project)]
struct NoEq {}

#[vantrel(project_ref =)]
struct NoValue {}

#[vantrel(project = A, project = B)]
struct Twice {}

#[vantrel(project_replace, project_replace = Own)]
struct TwiceReplace {}

#[vantrel(project = A, project_ref = A)]
struct RefClash {}

#[vantrel(project = A, project_replace = A)]
struct ReplaceClashesProject {}

#[vantrel(project_ref = B, project_replace = B)]
struct ReplaceClashesRef {}

fn main() {}
