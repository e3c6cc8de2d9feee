#pragma once
// Named results of the engine, shared by the engine and its tests; the values are the ones
// the compare page and the stored records have always seen.
//
// Two kinds of call answer differently:
// - the engine's steps answer a tdxOutcome, 0 for success: the model's load
//   (CText3ModeResultWrapper::LoadFile, LoadData), the differs (CDiff::Run, CDiffNew::Run),
//   the view build (CText3ModeResultWrapper::BuildView) and the byte comparers' runs;
// - yes/no calls answer a tdxAnswer, 1 for success: the facade's CompareFiles (its reason
//   goes to the code it is given), the file layer (maps, CTextFile; which also answers
//   tdxOutOfMemory for a file refused for its size), the model's save and the hunk list's Add.

enum tdxOutcome : int {
    tdxOk = 0,
    tdxOutOfMemory = 88,  // also a file refused for its size
    tdxStopped = -1,      // cancelled, unusable or failed
    tdxNoSession = -100,  // a view build without owner or session record
};

enum tdxAnswer : int {
    tdxFailed = 0,
    tdxDone = 1,
};
