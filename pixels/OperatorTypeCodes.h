#pragma once
// Lists of the element type code tuples for which every operator family is instantiated: M is
// applied to each tuple, in the factories' order (-1, -2, -3 per plane, the last plane fastest).

#define VF_OPERATOR_CODES2_ROW(M, D) M(D, -1) M(D, -2) M(D, -3)
#define VF_OPERATOR_CODES2(M)                                                                                \
    VF_OPERATOR_CODES2_ROW(M, -1) VF_OPERATOR_CODES2_ROW(M, -2) VF_OPERATOR_CODES2_ROW(M, -3)

#define VF_OPERATOR_CODES3_ROW(M, D, A) M(D, A, -1) M(D, A, -2) M(D, A, -3)
#define VF_OPERATOR_CODES3_PLANE(M, D)                                                                       \
    VF_OPERATOR_CODES3_ROW(M, D, -1) VF_OPERATOR_CODES3_ROW(M, D, -2) VF_OPERATOR_CODES3_ROW(M, D, -3)
#define VF_OPERATOR_CODES3(M)                                                                                \
    VF_OPERATOR_CODES3_PLANE(M, -1) VF_OPERATOR_CODES3_PLANE(M, -2) VF_OPERATOR_CODES3_PLANE(M, -3)

// The same tuples with a leading argument X passed on: M(X, D, S) or M(X, D, A, B).
#define VF_OPERATOR_CODES2_OF_ROW(M, X, D) M(X, D, -1) M(X, D, -2) M(X, D, -3)
#define VF_OPERATOR_CODES2_OF(M, X)                                                                          \
    VF_OPERATOR_CODES2_OF_ROW(M, X, -1)                                                                      \
    VF_OPERATOR_CODES2_OF_ROW(M, X, -2) VF_OPERATOR_CODES2_OF_ROW(M, X, -3)

#define VF_OPERATOR_CODES3_OF_ROW(M, X, D, A) M(X, D, A, -1) M(X, D, A, -2) M(X, D, A, -3)
#define VF_OPERATOR_CODES3_OF_PLANE(M, X, D)                                                                 \
    VF_OPERATOR_CODES3_OF_ROW(M, X, D, -1)                                                                   \
    VF_OPERATOR_CODES3_OF_ROW(M, X, D, -2) VF_OPERATOR_CODES3_OF_ROW(M, X, D, -3)
#define VF_OPERATOR_CODES3_OF(M, X)                                                                          \
    VF_OPERATOR_CODES3_OF_PLANE(M, X, -1)                                                                    \
    VF_OPERATOR_CODES3_OF_PLANE(M, X, -2) VF_OPERATOR_CODES3_OF_PLANE(M, X, -3)
