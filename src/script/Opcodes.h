// The instruction set of the script machine: the operations, the record one
// instruction is loaded into, and the sizes of the machine's memory.
#pragma once

#include <cstdint>

namespace calvora::script {

// Stack entries 0..200; entry 0 is never used. A push beyond kStackLimit,
// the last usable entry, is a stack overflow.
inline constexpr int kStackEntries = 201;
inline constexpr int kStackLimit = 200;
// Global variables 0..500, each a number, a string and a pointer.
inline constexpr int kDataEntries = 501;

// Notation: S the stack, top its last entry; G[i] global variable i, L[i]
// the frame slot at basep + i; a number, a$ a string, a# a pointer (a host
// object, a return line or a saved basep). "go to i" moves to line i.
// A line is one record; a binary operation pops b (the top), then a.
// Each operation is listed once, for the enumeration and for the
// interpreter's table of handlers, in this order:
#define CALVORA_SCRIPT_OPS(X)                                                                            \
  X(Nop)        /*          nothing (labels, ENDIF, ENDFUNC, REPEAT, unknown words)                */    \
  X(Mark)       /* i        LastLine() := i (start of a source line's statement)                */    \
  X(PushC)      /* n        push n                                                                 */    \
  X(PushCS)     /* i        push the string constant pool[i]                                       */    \
  X(PushG)      /* i        push G[i]                                                              */    \
  X(PushL)      /* i        push L[i]                                                              */    \
  X(PushSG)     /* i        push a copy of G$[i]                                                   */    \
  X(PushSL)     /* i        push a copy of L$[i]                                                   */    \
  X(PushIG)     /* i        push G#[i]                                                             */    \
  X(PushIL)     /* i        push L#[i]                                                             */    \
  X(PushITag)   /*          push this#, the caller's object                                        */    \
  X(PopStoreG)  /* i        G[i] := pop (a number)                                                 */    \
  X(PopStoreL)  /* i        L[i] := pop (a number)                                                 */    \
  X(PopStoreSG) /* i        G$[i] := pop (a string, moved)                                         */    \
  X(PopStoreSL) /* i        L$[i] := pop (a string, moved)                                         */    \
  X(PopStoreIG) /* i        G#[i] := pop (a pointer)                                               */    \
  X(PopStoreIL) /* i        L#[i] := pop (a pointer)                                               */    \
  X(Pop)        /*          drop top                                                               */    \
  X(Add)        /*          a b -> a + b (also OR); overflow raises an error                       */    \
  X(Sub)        /*          a b -> a - b                                                           */    \
  X(Mul)        /*          a b -> a * b (also AND)                                                */    \
  X(Div)        /*          a b -> a / b (division by zero raises an error)                        */    \
  X(Mod)        /*          a b -> frac(a / b) * b                                                 */    \
  X(Pow)        /*          a b -> a ^ b                                                           */    \
  X(Min)        /*          a b -> the smaller                                                     */    \
  X(Max)        /*          a b -> the larger                                                      */    \
  X(Inv)        /*          a -> -a                                                                */    \
  X(Not)        /*          a -> 1 if a = 0, else 0                                                */    \
  X(Eq)         /*          a b -> 1 if a = b, else 0                                              */    \
  X(Ne)         /*          a b -> 1 if a <> b, else 0                                             */    \
  X(Gt)         /*          a b -> 1 if a > b, else 0                                              */    \
  X(Ge)         /*          a b -> 1 if a >= b, else 0                                             */    \
  X(Lt)         /*          a b -> 1 if a < b, else 0                                              */    \
  X(Le)         /*          a b -> 1 if a <= b, else 0                                             */    \
  X(EqS)        /*          a$ b$ -> 1 if a$ = b$ (code units), else 0                             */    \
  X(NeS)        /*          a$ b$ -> 1 if a$ <> b$, else 0                                         */    \
  X(GtS)        /*          a$ b$ -> 1 if a$ > b$, else 0                                          */    \
  X(GeS)        /*          a$ b$ -> 1 if a$ >= b$, else 0                                         */    \
  X(LtS)        /*          a$ b$ -> 1 if a$ < b$, else 0                                          */    \
  X(LeS)        /*          a$ b$ -> 1 if a$ <= b$, else 0                                         */    \
  X(AddS)       /*          a$ b$ -> a$ + b$                                                       */    \
  X(AddCrlfS)   /*          a$ b$ -> a$ + CR LF + b$                                               */    \
  X(SubS)       /*          a$ n -> a$ without its last n characters                               */    \
  X(Jump)       /* i        go to i                                                                */    \
  X(PopNJump)   /* i        pop a; go to i if a = 0                                                */    \
  X(Call)       /* i        push the next line (a pointer); go to i                                */    \
  X(Return)     /*          pop a line; go to it                                                   */    \
  X(InitFunc)   /* i        push basep; basep := top; reserve i local slots                        */    \
  X(RetFunc)    /*          r := top; drop the frame; pop basep, the return line and n;            */    \
                /*          drop n arguments; push r; go to the return line                        */    \
  X(ForCycleG)  /* i        G[i] := G[i] + top; top := G[i] (the FOR step)                         */    \
  X(ForCycleL)  /* i        L[i] := L[i] + top; top := L[i]                                        */    \
  X(CallEx)     /* i        pop n; pop n arguments; push host function i's number                  */    \
  X(CallExS)    /* i        pop n; pop n arguments; push host function i's string                  */    \
  X(CallExI)    /* i        pop n; pop n arguments; push host function i's pointer                 */    \
  X(Print)      /*          pop n; pop n items (values and "," or ";"); print one line             */    \
  X(Input)      /*          pop a prompt$; push the number typed                                   */    \
  X(InputS)     /*          pop a prompt$; push the text typed                                     */    \
  X(Cls)        /*          clear the PRINT output                                                 */    \
  X(End)        /*          end the run                                                            */    \
  X(Err)        /* i        show "Script INTERNAL ERROR: " + pool[i]; end the run                  */    \
  X(Fault)      /* i        show pool[i] (why the loader refused the line); end the run            */    \
  /* Fused sequences of the instructions above (see Fuse.h). Operand j, k, l of kind x, y, w       */    \
  /* is a constant, a G or an L (OperandKind); destination i of kind z a G or an L. Each ...M      */    \
  /* form follows its plain form and runs the line marker `mark` first. A fused record runs        */    \
  /* its single instructions instead whenever one of them would report a fault.                    */    \
  X(FMarkJump)  /* mark i   Mark, Jump i                                                           */    \
  X(FCallEx)    /* i j k y  CallEx i of y arguments, the last k read from args[j..]                */    \
  X(FCallExS)   /* i j k y  the same with CallExS                                                  */    \
  X(FCallExI)   /* i j k y  the same with CallExI                                                  */    \
  X(FAssign1) X(FAssign1M)         /* i := j                                                       */    \
  X(FAssignAdd) X(FAssignAddM)     /* i := j + k                                                   */    \
  X(FAssignSub) X(FAssignSubM)     /* i := j - k                                                   */    \
  X(FAssignMul) X(FAssignMulM)     /* i := j * k                                                   */    \
  X(FAssignDiv) X(FAssignDivM)     /* i := j / k                                                   */    \
  X(FCmpEq) X(FCmpEqM)             /* go to i unless j = k                                         */    \
  X(FCmpNe) X(FCmpNeM)             /* go to i unless j <> k                                        */    \
  X(FCmpGt) X(FCmpGtM)             /* go to i unless j > k                                         */    \
  X(FCmpGe) X(FCmpGeM)             /* go to i unless j >= k                                        */    \
  X(FCmpLt) X(FCmpLtM)             /* go to i unless j < k                                         */    \
  X(FCmpLe) X(FCmpLeM)             /* go to i unless j <= k                                        */    \
  X(FForLoop) X(FForLoopM)         /* FOR head: k := k + n; on while k is within limit j           */    \
                                   /* (z: counting up), else go to i                               */    \
  X(FAppendS) X(FAppendSM)         /* G$[i] := G$[i] + (x: pool or G$)[j]                          */    \
  X(FNext) X(FNextM)               /* NEXT with its loop's FForLoop: step and test, then           */    \
                                   /* go to the body l or to the exit i                            */    \
  X(FBin) X(FBinM)                 /* push j o1 k                                                  */    \
  X(FExprL) X(FExprLM)             /* i := (j o1 k) o2 l                                           */    \
  X(FExprR) X(FExprRM)             /* i := j o1 (k o2 l)                                           */    \
  X(FTopEq) X(FTopEqM)             /* pop a; go to i unless a = k                                  */    \
  X(FTopNe) X(FTopNeM)             /* pop a; go to i unless a <> k                                 */    \
  X(FTopGt) X(FTopGtM)             /* pop a; go to i unless a > k                                  */    \
  X(FTopGe) X(FTopGeM)             /* pop a; go to i unless a >= k                                 */    \
  X(FTopLt) X(FTopLtM)             /* pop a; go to i unless a < k                                  */    \
  X(FTopLe) X(FTopLeM)             /* pop a; go to i unless a <= k                                 */
#define CALVORA_SCRIPT_OP_ENUM(name) name,
enum class Op : std::uint8_t { CALVORA_SCRIPT_OPS(CALVORA_SCRIPT_OP_ENUM) };
#undef CALVORA_SCRIPT_OP_ENUM

// Where an operand of a fused record lives: a constant (in the program's
// consts), a global or a frame slot. Its value is bases[kind][index] (see
// TExecutive::Run).
enum OperandKind : std::uint8_t { kConst, kGlobal, kLocal };

// Arithmetic of fused expression records (FBin, FExprL, FExprR).
enum ArithOp : std::uint8_t { kAdd, kSub, kMul, kDiv, kMod };

// One argument that a fused host call reads straight from its source
// instead of from a pushed copy.
struct ArgSource {
  enum Kind : std::uint8_t { Num, Str, Ptr, Tag } kind = Num;
  std::uint8_t base = kConst;  // OperandKind; for Str: kConst = pool entry
  std::int32_t index = 0;
};

// One loaded instruction. 64 bytes: moving by a number of records is a shift.
struct alignas(64) Instr {
  Op op = Op::Nop;
  std::uint8_t x = 0, y = 0, z = 0;  // fused: operand kinds
  std::uint8_t w = 0;                // fused: kind of a third operand
  std::uint8_t o1 = 0, o2 = 0;       // fused: ArithOp of expression records
  std::int32_t i = 0, j = 0, k = 0;
  std::int32_t l = 0;  // fused: index of a third operand; loop body line of FNext
  std::int32_t mark = -1;  // fused: line marker run first (-1 none)
  std::int32_t len = 1;    // number of instructions this record stands for
  // fused: the frame slots its operands use, basep + lowest .. basep +
  // highest offset, must lie in 1..kStackLimit for the record to run fused:
  // frame = lowest - 1, span = kStackLimit - 1 - (highest - lowest), and the
  // test is 0 <= basep + frame <= span. Without frame slots it always holds.
  std::int32_t frame = 0, span = kStackLimit;
  std::int32_t push = 0;  // fused host call: stack entries the single instructions would use
  // Jumps: records from this one to the jump target (the unfused records
  // too jump into the fused ones).
  std::int32_t to = 0;
  double n = 0;
};

}  // namespace calvora::script
