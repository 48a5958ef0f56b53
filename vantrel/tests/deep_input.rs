//! Input as long and as deep as rustc itself compiles goes through the
//! attributes: chains of 1000 links (operators, method calls, `else if`) are
//! loops, not nesting, and nesting that rustc accepts (here 1000 parentheses
//! and 500 blocks) expands as well.

use std::cell::Cell;
use std::pin::Pin;
use std::rc::Rc;
use vantrel::{pinned_drop, vantrel};

#[rustfmt::skip]
#[vantrel(PinnedDrop)]
struct Long {
    #[pin]
    bytes: [u8; 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1],
    base: u32,
    seen: Rc<Cell<[u32; 5]>>,
}

#[rustfmt::skip]
fn pick(n: u32) -> u32 {
    if n == 0 {
        0
    } else if n == 1 {
        1
    } else if n == 2 {
        2
    } else if n == 3 {
        3
    } else if n == 4 {
        4
    } else if n == 5 {
        5
    } else if n == 6 {
        6
    } else if n == 7 {
        7
    } else if n == 8 {
        8
    } else if n == 9 {
        9
    } else if n == 10 {
        10
    } else if n == 11 {
        11
    } else if n == 12 {
        12
    } else if n == 13 {
        13
    } else if n == 14 {
        14
    } else if n == 15 {
        15
    } else if n == 16 {
        16
    } else if n == 17 {
        17
    } else if n == 18 {
        18
    } else if n == 19 {
        19
    } else if n == 20 {
        20
    } else if n == 21 {
        21
    } else if n == 22 {
        22
    } else if n == 23 {
        23
    } else if n == 24 {
        24
    } else if n == 25 {
        25
    } else if n == 26 {
        26
    } else if n == 27 {
        27
    } else if n == 28 {
        28
    } else if n == 29 {
        29
    } else if n == 30 {
        30
    } else if n == 31 {
        31
    } else if n == 32 {
        32
    } else if n == 33 {
        33
    } else if n == 34 {
        34
    } else if n == 35 {
        35
    } else if n == 36 {
        36
    } else if n == 37 {
        37
    } else if n == 38 {
        38
    } else if n == 39 {
        39
    } else if n == 40 {
        40
    } else if n == 41 {
        41
    } else if n == 42 {
        42
    } else if n == 43 {
        43
    } else if n == 44 {
        44
    } else if n == 45 {
        45
    } else if n == 46 {
        46
    } else if n == 47 {
        47
    } else if n == 48 {
        48
    } else if n == 49 {
        49
    } else if n == 50 {
        50
    } else if n == 51 {
        51
    } else if n == 52 {
        52
    } else if n == 53 {
        53
    } else if n == 54 {
        54
    } else if n == 55 {
        55
    } else if n == 56 {
        56
    } else if n == 57 {
        57
    } else if n == 58 {
        58
    } else if n == 59 {
        59
    } else if n == 60 {
        60
    } else if n == 61 {
        61
    } else if n == 62 {
        62
    } else if n == 63 {
        63
    } else if n == 64 {
        64
    } else if n == 65 {
        65
    } else if n == 66 {
        66
    } else if n == 67 {
        67
    } else if n == 68 {
        68
    } else if n == 69 {
        69
    } else if n == 70 {
        70
    } else if n == 71 {
        71
    } else if n == 72 {
        72
    } else if n == 73 {
        73
    } else if n == 74 {
        74
    } else if n == 75 {
        75
    } else if n == 76 {
        76
    } else if n == 77 {
        77
    } else if n == 78 {
        78
    } else if n == 79 {
        79
    } else if n == 80 {
        80
    } else if n == 81 {
        81
    } else if n == 82 {
        82
    } else if n == 83 {
        83
    } else if n == 84 {
        84
    } else if n == 85 {
        85
    } else if n == 86 {
        86
    } else if n == 87 {
        87
    } else if n == 88 {
        88
    } else if n == 89 {
        89
    } else if n == 90 {
        90
    } else if n == 91 {
        91
    } else if n == 92 {
        92
    } else if n == 93 {
        93
    } else if n == 94 {
        94
    } else if n == 95 {
        95
    } else if n == 96 {
        96
    } else if n == 97 {
        97
    } else if n == 98 {
        98
    } else if n == 99 {
        99
    } else if n == 100 {
        100
    } else if n == 101 {
        101
    } else if n == 102 {
        102
    } else if n == 103 {
        103
    } else if n == 104 {
        104
    } else if n == 105 {
        105
    } else if n == 106 {
        106
    } else if n == 107 {
        107
    } else if n == 108 {
        108
    } else if n == 109 {
        109
    } else if n == 110 {
        110
    } else if n == 111 {
        111
    } else if n == 112 {
        112
    } else if n == 113 {
        113
    } else if n == 114 {
        114
    } else if n == 115 {
        115
    } else if n == 116 {
        116
    } else if n == 117 {
        117
    } else if n == 118 {
        118
    } else if n == 119 {
        119
    } else if n == 120 {
        120
    } else if n == 121 {
        121
    } else if n == 122 {
        122
    } else if n == 123 {
        123
    } else if n == 124 {
        124
    } else if n == 125 {
        125
    } else if n == 126 {
        126
    } else if n == 127 {
        127
    } else if n == 128 {
        128
    } else if n == 129 {
        129
    } else if n == 130 {
        130
    } else if n == 131 {
        131
    } else if n == 132 {
        132
    } else if n == 133 {
        133
    } else if n == 134 {
        134
    } else if n == 135 {
        135
    } else if n == 136 {
        136
    } else if n == 137 {
        137
    } else if n == 138 {
        138
    } else if n == 139 {
        139
    } else if n == 140 {
        140
    } else if n == 141 {
        141
    } else if n == 142 {
        142
    } else if n == 143 {
        143
    } else if n == 144 {
        144
    } else if n == 145 {
        145
    } else if n == 146 {
        146
    } else if n == 147 {
        147
    } else if n == 148 {
        148
    } else if n == 149 {
        149
    } else if n == 150 {
        150
    } else if n == 151 {
        151
    } else if n == 152 {
        152
    } else if n == 153 {
        153
    } else if n == 154 {
        154
    } else if n == 155 {
        155
    } else if n == 156 {
        156
    } else if n == 157 {
        157
    } else if n == 158 {
        158
    } else if n == 159 {
        159
    } else if n == 160 {
        160
    } else if n == 161 {
        161
    } else if n == 162 {
        162
    } else if n == 163 {
        163
    } else if n == 164 {
        164
    } else if n == 165 {
        165
    } else if n == 166 {
        166
    } else if n == 167 {
        167
    } else if n == 168 {
        168
    } else if n == 169 {
        169
    } else if n == 170 {
        170
    } else if n == 171 {
        171
    } else if n == 172 {
        172
    } else if n == 173 {
        173
    } else if n == 174 {
        174
    } else if n == 175 {
        175
    } else if n == 176 {
        176
    } else if n == 177 {
        177
    } else if n == 178 {
        178
    } else if n == 179 {
        179
    } else if n == 180 {
        180
    } else if n == 181 {
        181
    } else if n == 182 {
        182
    } else if n == 183 {
        183
    } else if n == 184 {
        184
    } else if n == 185 {
        185
    } else if n == 186 {
        186
    } else if n == 187 {
        187
    } else if n == 188 {
        188
    } else if n == 189 {
        189
    } else if n == 190 {
        190
    } else if n == 191 {
        191
    } else if n == 192 {
        192
    } else if n == 193 {
        193
    } else if n == 194 {
        194
    } else if n == 195 {
        195
    } else if n == 196 {
        196
    } else if n == 197 {
        197
    } else if n == 198 {
        198
    } else if n == 199 {
        199
    } else if n == 200 {
        200
    } else if n == 201 {
        201
    } else if n == 202 {
        202
    } else if n == 203 {
        203
    } else if n == 204 {
        204
    } else if n == 205 {
        205
    } else if n == 206 {
        206
    } else if n == 207 {
        207
    } else if n == 208 {
        208
    } else if n == 209 {
        209
    } else if n == 210 {
        210
    } else if n == 211 {
        211
    } else if n == 212 {
        212
    } else if n == 213 {
        213
    } else if n == 214 {
        214
    } else if n == 215 {
        215
    } else if n == 216 {
        216
    } else if n == 217 {
        217
    } else if n == 218 {
        218
    } else if n == 219 {
        219
    } else if n == 220 {
        220
    } else if n == 221 {
        221
    } else if n == 222 {
        222
    } else if n == 223 {
        223
    } else if n == 224 {
        224
    } else if n == 225 {
        225
    } else if n == 226 {
        226
    } else if n == 227 {
        227
    } else if n == 228 {
        228
    } else if n == 229 {
        229
    } else if n == 230 {
        230
    } else if n == 231 {
        231
    } else if n == 232 {
        232
    } else if n == 233 {
        233
    } else if n == 234 {
        234
    } else if n == 235 {
        235
    } else if n == 236 {
        236
    } else if n == 237 {
        237
    } else if n == 238 {
        238
    } else if n == 239 {
        239
    } else if n == 240 {
        240
    } else if n == 241 {
        241
    } else if n == 242 {
        242
    } else if n == 243 {
        243
    } else if n == 244 {
        244
    } else if n == 245 {
        245
    } else if n == 246 {
        246
    } else if n == 247 {
        247
    } else if n == 248 {
        248
    } else if n == 249 {
        249
    } else if n == 250 {
        250
    } else if n == 251 {
        251
    } else if n == 252 {
        252
    } else if n == 253 {
        253
    } else if n == 254 {
        254
    } else if n == 255 {
        255
    } else if n == 256 {
        256
    } else if n == 257 {
        257
    } else if n == 258 {
        258
    } else if n == 259 {
        259
    } else if n == 260 {
        260
    } else if n == 261 {
        261
    } else if n == 262 {
        262
    } else if n == 263 {
        263
    } else if n == 264 {
        264
    } else if n == 265 {
        265
    } else if n == 266 {
        266
    } else if n == 267 {
        267
    } else if n == 268 {
        268
    } else if n == 269 {
        269
    } else if n == 270 {
        270
    } else if n == 271 {
        271
    } else if n == 272 {
        272
    } else if n == 273 {
        273
    } else if n == 274 {
        274
    } else if n == 275 {
        275
    } else if n == 276 {
        276
    } else if n == 277 {
        277
    } else if n == 278 {
        278
    } else if n == 279 {
        279
    } else if n == 280 {
        280
    } else if n == 281 {
        281
    } else if n == 282 {
        282
    } else if n == 283 {
        283
    } else if n == 284 {
        284
    } else if n == 285 {
        285
    } else if n == 286 {
        286
    } else if n == 287 {
        287
    } else if n == 288 {
        288
    } else if n == 289 {
        289
    } else if n == 290 {
        290
    } else if n == 291 {
        291
    } else if n == 292 {
        292
    } else if n == 293 {
        293
    } else if n == 294 {
        294
    } else if n == 295 {
        295
    } else if n == 296 {
        296
    } else if n == 297 {
        297
    } else if n == 298 {
        298
    } else if n == 299 {
        299
    } else if n == 300 {
        300
    } else if n == 301 {
        301
    } else if n == 302 {
        302
    } else if n == 303 {
        303
    } else if n == 304 {
        304
    } else if n == 305 {
        305
    } else if n == 306 {
        306
    } else if n == 307 {
        307
    } else if n == 308 {
        308
    } else if n == 309 {
        309
    } else if n == 310 {
        310
    } else if n == 311 {
        311
    } else if n == 312 {
        312
    } else if n == 313 {
        313
    } else if n == 314 {
        314
    } else if n == 315 {
        315
    } else if n == 316 {
        316
    } else if n == 317 {
        317
    } else if n == 318 {
        318
    } else if n == 319 {
        319
    } else if n == 320 {
        320
    } else if n == 321 {
        321
    } else if n == 322 {
        322
    } else if n == 323 {
        323
    } else if n == 324 {
        324
    } else if n == 325 {
        325
    } else if n == 326 {
        326
    } else if n == 327 {
        327
    } else if n == 328 {
        328
    } else if n == 329 {
        329
    } else if n == 330 {
        330
    } else if n == 331 {
        331
    } else if n == 332 {
        332
    } else if n == 333 {
        333
    } else if n == 334 {
        334
    } else if n == 335 {
        335
    } else if n == 336 {
        336
    } else if n == 337 {
        337
    } else if n == 338 {
        338
    } else if n == 339 {
        339
    } else if n == 340 {
        340
    } else if n == 341 {
        341
    } else if n == 342 {
        342
    } else if n == 343 {
        343
    } else if n == 344 {
        344
    } else if n == 345 {
        345
    } else if n == 346 {
        346
    } else if n == 347 {
        347
    } else if n == 348 {
        348
    } else if n == 349 {
        349
    } else if n == 350 {
        350
    } else if n == 351 {
        351
    } else if n == 352 {
        352
    } else if n == 353 {
        353
    } else if n == 354 {
        354
    } else if n == 355 {
        355
    } else if n == 356 {
        356
    } else if n == 357 {
        357
    } else if n == 358 {
        358
    } else if n == 359 {
        359
    } else if n == 360 {
        360
    } else if n == 361 {
        361
    } else if n == 362 {
        362
    } else if n == 363 {
        363
    } else if n == 364 {
        364
    } else if n == 365 {
        365
    } else if n == 366 {
        366
    } else if n == 367 {
        367
    } else if n == 368 {
        368
    } else if n == 369 {
        369
    } else if n == 370 {
        370
    } else if n == 371 {
        371
    } else if n == 372 {
        372
    } else if n == 373 {
        373
    } else if n == 374 {
        374
    } else if n == 375 {
        375
    } else if n == 376 {
        376
    } else if n == 377 {
        377
    } else if n == 378 {
        378
    } else if n == 379 {
        379
    } else if n == 380 {
        380
    } else if n == 381 {
        381
    } else if n == 382 {
        382
    } else if n == 383 {
        383
    } else if n == 384 {
        384
    } else if n == 385 {
        385
    } else if n == 386 {
        386
    } else if n == 387 {
        387
    } else if n == 388 {
        388
    } else if n == 389 {
        389
    } else if n == 390 {
        390
    } else if n == 391 {
        391
    } else if n == 392 {
        392
    } else if n == 393 {
        393
    } else if n == 394 {
        394
    } else if n == 395 {
        395
    } else if n == 396 {
        396
    } else if n == 397 {
        397
    } else if n == 398 {
        398
    } else if n == 399 {
        399
    } else if n == 400 {
        400
    } else if n == 401 {
        401
    } else if n == 402 {
        402
    } else if n == 403 {
        403
    } else if n == 404 {
        404
    } else if n == 405 {
        405
    } else if n == 406 {
        406
    } else if n == 407 {
        407
    } else if n == 408 {
        408
    } else if n == 409 {
        409
    } else if n == 410 {
        410
    } else if n == 411 {
        411
    } else if n == 412 {
        412
    } else if n == 413 {
        413
    } else if n == 414 {
        414
    } else if n == 415 {
        415
    } else if n == 416 {
        416
    } else if n == 417 {
        417
    } else if n == 418 {
        418
    } else if n == 419 {
        419
    } else if n == 420 {
        420
    } else if n == 421 {
        421
    } else if n == 422 {
        422
    } else if n == 423 {
        423
    } else if n == 424 {
        424
    } else if n == 425 {
        425
    } else if n == 426 {
        426
    } else if n == 427 {
        427
    } else if n == 428 {
        428
    } else if n == 429 {
        429
    } else if n == 430 {
        430
    } else if n == 431 {
        431
    } else if n == 432 {
        432
    } else if n == 433 {
        433
    } else if n == 434 {
        434
    } else if n == 435 {
        435
    } else if n == 436 {
        436
    } else if n == 437 {
        437
    } else if n == 438 {
        438
    } else if n == 439 {
        439
    } else if n == 440 {
        440
    } else if n == 441 {
        441
    } else if n == 442 {
        442
    } else if n == 443 {
        443
    } else if n == 444 {
        444
    } else if n == 445 {
        445
    } else if n == 446 {
        446
    } else if n == 447 {
        447
    } else if n == 448 {
        448
    } else if n == 449 {
        449
    } else if n == 450 {
        450
    } else if n == 451 {
        451
    } else if n == 452 {
        452
    } else if n == 453 {
        453
    } else if n == 454 {
        454
    } else if n == 455 {
        455
    } else if n == 456 {
        456
    } else if n == 457 {
        457
    } else if n == 458 {
        458
    } else if n == 459 {
        459
    } else if n == 460 {
        460
    } else if n == 461 {
        461
    } else if n == 462 {
        462
    } else if n == 463 {
        463
    } else if n == 464 {
        464
    } else if n == 465 {
        465
    } else if n == 466 {
        466
    } else if n == 467 {
        467
    } else if n == 468 {
        468
    } else if n == 469 {
        469
    } else if n == 470 {
        470
    } else if n == 471 {
        471
    } else if n == 472 {
        472
    } else if n == 473 {
        473
    } else if n == 474 {
        474
    } else if n == 475 {
        475
    } else if n == 476 {
        476
    } else if n == 477 {
        477
    } else if n == 478 {
        478
    } else if n == 479 {
        479
    } else if n == 480 {
        480
    } else if n == 481 {
        481
    } else if n == 482 {
        482
    } else if n == 483 {
        483
    } else if n == 484 {
        484
    } else if n == 485 {
        485
    } else if n == 486 {
        486
    } else if n == 487 {
        487
    } else if n == 488 {
        488
    } else if n == 489 {
        489
    } else if n == 490 {
        490
    } else if n == 491 {
        491
    } else if n == 492 {
        492
    } else if n == 493 {
        493
    } else if n == 494 {
        494
    } else if n == 495 {
        495
    } else if n == 496 {
        496
    } else if n == 497 {
        497
    } else if n == 498 {
        498
    } else if n == 499 {
        499
    } else if n == 500 {
        500
    } else if n == 501 {
        501
    } else if n == 502 {
        502
    } else if n == 503 {
        503
    } else if n == 504 {
        504
    } else if n == 505 {
        505
    } else if n == 506 {
        506
    } else if n == 507 {
        507
    } else if n == 508 {
        508
    } else if n == 509 {
        509
    } else if n == 510 {
        510
    } else if n == 511 {
        511
    } else if n == 512 {
        512
    } else if n == 513 {
        513
    } else if n == 514 {
        514
    } else if n == 515 {
        515
    } else if n == 516 {
        516
    } else if n == 517 {
        517
    } else if n == 518 {
        518
    } else if n == 519 {
        519
    } else if n == 520 {
        520
    } else if n == 521 {
        521
    } else if n == 522 {
        522
    } else if n == 523 {
        523
    } else if n == 524 {
        524
    } else if n == 525 {
        525
    } else if n == 526 {
        526
    } else if n == 527 {
        527
    } else if n == 528 {
        528
    } else if n == 529 {
        529
    } else if n == 530 {
        530
    } else if n == 531 {
        531
    } else if n == 532 {
        532
    } else if n == 533 {
        533
    } else if n == 534 {
        534
    } else if n == 535 {
        535
    } else if n == 536 {
        536
    } else if n == 537 {
        537
    } else if n == 538 {
        538
    } else if n == 539 {
        539
    } else if n == 540 {
        540
    } else if n == 541 {
        541
    } else if n == 542 {
        542
    } else if n == 543 {
        543
    } else if n == 544 {
        544
    } else if n == 545 {
        545
    } else if n == 546 {
        546
    } else if n == 547 {
        547
    } else if n == 548 {
        548
    } else if n == 549 {
        549
    } else if n == 550 {
        550
    } else if n == 551 {
        551
    } else if n == 552 {
        552
    } else if n == 553 {
        553
    } else if n == 554 {
        554
    } else if n == 555 {
        555
    } else if n == 556 {
        556
    } else if n == 557 {
        557
    } else if n == 558 {
        558
    } else if n == 559 {
        559
    } else if n == 560 {
        560
    } else if n == 561 {
        561
    } else if n == 562 {
        562
    } else if n == 563 {
        563
    } else if n == 564 {
        564
    } else if n == 565 {
        565
    } else if n == 566 {
        566
    } else if n == 567 {
        567
    } else if n == 568 {
        568
    } else if n == 569 {
        569
    } else if n == 570 {
        570
    } else if n == 571 {
        571
    } else if n == 572 {
        572
    } else if n == 573 {
        573
    } else if n == 574 {
        574
    } else if n == 575 {
        575
    } else if n == 576 {
        576
    } else if n == 577 {
        577
    } else if n == 578 {
        578
    } else if n == 579 {
        579
    } else if n == 580 {
        580
    } else if n == 581 {
        581
    } else if n == 582 {
        582
    } else if n == 583 {
        583
    } else if n == 584 {
        584
    } else if n == 585 {
        585
    } else if n == 586 {
        586
    } else if n == 587 {
        587
    } else if n == 588 {
        588
    } else if n == 589 {
        589
    } else if n == 590 {
        590
    } else if n == 591 {
        591
    } else if n == 592 {
        592
    } else if n == 593 {
        593
    } else if n == 594 {
        594
    } else if n == 595 {
        595
    } else if n == 596 {
        596
    } else if n == 597 {
        597
    } else if n == 598 {
        598
    } else if n == 599 {
        599
    } else if n == 600 {
        600
    } else if n == 601 {
        601
    } else if n == 602 {
        602
    } else if n == 603 {
        603
    } else if n == 604 {
        604
    } else if n == 605 {
        605
    } else if n == 606 {
        606
    } else if n == 607 {
        607
    } else if n == 608 {
        608
    } else if n == 609 {
        609
    } else if n == 610 {
        610
    } else if n == 611 {
        611
    } else if n == 612 {
        612
    } else if n == 613 {
        613
    } else if n == 614 {
        614
    } else if n == 615 {
        615
    } else if n == 616 {
        616
    } else if n == 617 {
        617
    } else if n == 618 {
        618
    } else if n == 619 {
        619
    } else if n == 620 {
        620
    } else if n == 621 {
        621
    } else if n == 622 {
        622
    } else if n == 623 {
        623
    } else if n == 624 {
        624
    } else if n == 625 {
        625
    } else if n == 626 {
        626
    } else if n == 627 {
        627
    } else if n == 628 {
        628
    } else if n == 629 {
        629
    } else if n == 630 {
        630
    } else if n == 631 {
        631
    } else if n == 632 {
        632
    } else if n == 633 {
        633
    } else if n == 634 {
        634
    } else if n == 635 {
        635
    } else if n == 636 {
        636
    } else if n == 637 {
        637
    } else if n == 638 {
        638
    } else if n == 639 {
        639
    } else if n == 640 {
        640
    } else if n == 641 {
        641
    } else if n == 642 {
        642
    } else if n == 643 {
        643
    } else if n == 644 {
        644
    } else if n == 645 {
        645
    } else if n == 646 {
        646
    } else if n == 647 {
        647
    } else if n == 648 {
        648
    } else if n == 649 {
        649
    } else if n == 650 {
        650
    } else if n == 651 {
        651
    } else if n == 652 {
        652
    } else if n == 653 {
        653
    } else if n == 654 {
        654
    } else if n == 655 {
        655
    } else if n == 656 {
        656
    } else if n == 657 {
        657
    } else if n == 658 {
        658
    } else if n == 659 {
        659
    } else if n == 660 {
        660
    } else if n == 661 {
        661
    } else if n == 662 {
        662
    } else if n == 663 {
        663
    } else if n == 664 {
        664
    } else if n == 665 {
        665
    } else if n == 666 {
        666
    } else if n == 667 {
        667
    } else if n == 668 {
        668
    } else if n == 669 {
        669
    } else if n == 670 {
        670
    } else if n == 671 {
        671
    } else if n == 672 {
        672
    } else if n == 673 {
        673
    } else if n == 674 {
        674
    } else if n == 675 {
        675
    } else if n == 676 {
        676
    } else if n == 677 {
        677
    } else if n == 678 {
        678
    } else if n == 679 {
        679
    } else if n == 680 {
        680
    } else if n == 681 {
        681
    } else if n == 682 {
        682
    } else if n == 683 {
        683
    } else if n == 684 {
        684
    } else if n == 685 {
        685
    } else if n == 686 {
        686
    } else if n == 687 {
        687
    } else if n == 688 {
        688
    } else if n == 689 {
        689
    } else if n == 690 {
        690
    } else if n == 691 {
        691
    } else if n == 692 {
        692
    } else if n == 693 {
        693
    } else if n == 694 {
        694
    } else if n == 695 {
        695
    } else if n == 696 {
        696
    } else if n == 697 {
        697
    } else if n == 698 {
        698
    } else if n == 699 {
        699
    } else if n == 700 {
        700
    } else if n == 701 {
        701
    } else if n == 702 {
        702
    } else if n == 703 {
        703
    } else if n == 704 {
        704
    } else if n == 705 {
        705
    } else if n == 706 {
        706
    } else if n == 707 {
        707
    } else if n == 708 {
        708
    } else if n == 709 {
        709
    } else if n == 710 {
        710
    } else if n == 711 {
        711
    } else if n == 712 {
        712
    } else if n == 713 {
        713
    } else if n == 714 {
        714
    } else if n == 715 {
        715
    } else if n == 716 {
        716
    } else if n == 717 {
        717
    } else if n == 718 {
        718
    } else if n == 719 {
        719
    } else if n == 720 {
        720
    } else if n == 721 {
        721
    } else if n == 722 {
        722
    } else if n == 723 {
        723
    } else if n == 724 {
        724
    } else if n == 725 {
        725
    } else if n == 726 {
        726
    } else if n == 727 {
        727
    } else if n == 728 {
        728
    } else if n == 729 {
        729
    } else if n == 730 {
        730
    } else if n == 731 {
        731
    } else if n == 732 {
        732
    } else if n == 733 {
        733
    } else if n == 734 {
        734
    } else if n == 735 {
        735
    } else if n == 736 {
        736
    } else if n == 737 {
        737
    } else if n == 738 {
        738
    } else if n == 739 {
        739
    } else if n == 740 {
        740
    } else if n == 741 {
        741
    } else if n == 742 {
        742
    } else if n == 743 {
        743
    } else if n == 744 {
        744
    } else if n == 745 {
        745
    } else if n == 746 {
        746
    } else if n == 747 {
        747
    } else if n == 748 {
        748
    } else if n == 749 {
        749
    } else if n == 750 {
        750
    } else if n == 751 {
        751
    } else if n == 752 {
        752
    } else if n == 753 {
        753
    } else if n == 754 {
        754
    } else if n == 755 {
        755
    } else if n == 756 {
        756
    } else if n == 757 {
        757
    } else if n == 758 {
        758
    } else if n == 759 {
        759
    } else if n == 760 {
        760
    } else if n == 761 {
        761
    } else if n == 762 {
        762
    } else if n == 763 {
        763
    } else if n == 764 {
        764
    } else if n == 765 {
        765
    } else if n == 766 {
        766
    } else if n == 767 {
        767
    } else if n == 768 {
        768
    } else if n == 769 {
        769
    } else if n == 770 {
        770
    } else if n == 771 {
        771
    } else if n == 772 {
        772
    } else if n == 773 {
        773
    } else if n == 774 {
        774
    } else if n == 775 {
        775
    } else if n == 776 {
        776
    } else if n == 777 {
        777
    } else if n == 778 {
        778
    } else if n == 779 {
        779
    } else if n == 780 {
        780
    } else if n == 781 {
        781
    } else if n == 782 {
        782
    } else if n == 783 {
        783
    } else if n == 784 {
        784
    } else if n == 785 {
        785
    } else if n == 786 {
        786
    } else if n == 787 {
        787
    } else if n == 788 {
        788
    } else if n == 789 {
        789
    } else if n == 790 {
        790
    } else if n == 791 {
        791
    } else if n == 792 {
        792
    } else if n == 793 {
        793
    } else if n == 794 {
        794
    } else if n == 795 {
        795
    } else if n == 796 {
        796
    } else if n == 797 {
        797
    } else if n == 798 {
        798
    } else if n == 799 {
        799
    } else if n == 800 {
        800
    } else if n == 801 {
        801
    } else if n == 802 {
        802
    } else if n == 803 {
        803
    } else if n == 804 {
        804
    } else if n == 805 {
        805
    } else if n == 806 {
        806
    } else if n == 807 {
        807
    } else if n == 808 {
        808
    } else if n == 809 {
        809
    } else if n == 810 {
        810
    } else if n == 811 {
        811
    } else if n == 812 {
        812
    } else if n == 813 {
        813
    } else if n == 814 {
        814
    } else if n == 815 {
        815
    } else if n == 816 {
        816
    } else if n == 817 {
        817
    } else if n == 818 {
        818
    } else if n == 819 {
        819
    } else if n == 820 {
        820
    } else if n == 821 {
        821
    } else if n == 822 {
        822
    } else if n == 823 {
        823
    } else if n == 824 {
        824
    } else if n == 825 {
        825
    } else if n == 826 {
        826
    } else if n == 827 {
        827
    } else if n == 828 {
        828
    } else if n == 829 {
        829
    } else if n == 830 {
        830
    } else if n == 831 {
        831
    } else if n == 832 {
        832
    } else if n == 833 {
        833
    } else if n == 834 {
        834
    } else if n == 835 {
        835
    } else if n == 836 {
        836
    } else if n == 837 {
        837
    } else if n == 838 {
        838
    } else if n == 839 {
        839
    } else if n == 840 {
        840
    } else if n == 841 {
        841
    } else if n == 842 {
        842
    } else if n == 843 {
        843
    } else if n == 844 {
        844
    } else if n == 845 {
        845
    } else if n == 846 {
        846
    } else if n == 847 {
        847
    } else if n == 848 {
        848
    } else if n == 849 {
        849
    } else if n == 850 {
        850
    } else if n == 851 {
        851
    } else if n == 852 {
        852
    } else if n == 853 {
        853
    } else if n == 854 {
        854
    } else if n == 855 {
        855
    } else if n == 856 {
        856
    } else if n == 857 {
        857
    } else if n == 858 {
        858
    } else if n == 859 {
        859
    } else if n == 860 {
        860
    } else if n == 861 {
        861
    } else if n == 862 {
        862
    } else if n == 863 {
        863
    } else if n == 864 {
        864
    } else if n == 865 {
        865
    } else if n == 866 {
        866
    } else if n == 867 {
        867
    } else if n == 868 {
        868
    } else if n == 869 {
        869
    } else if n == 870 {
        870
    } else if n == 871 {
        871
    } else if n == 872 {
        872
    } else if n == 873 {
        873
    } else if n == 874 {
        874
    } else if n == 875 {
        875
    } else if n == 876 {
        876
    } else if n == 877 {
        877
    } else if n == 878 {
        878
    } else if n == 879 {
        879
    } else if n == 880 {
        880
    } else if n == 881 {
        881
    } else if n == 882 {
        882
    } else if n == 883 {
        883
    } else if n == 884 {
        884
    } else if n == 885 {
        885
    } else if n == 886 {
        886
    } else if n == 887 {
        887
    } else if n == 888 {
        888
    } else if n == 889 {
        889
    } else if n == 890 {
        890
    } else if n == 891 {
        891
    } else if n == 892 {
        892
    } else if n == 893 {
        893
    } else if n == 894 {
        894
    } else if n == 895 {
        895
    } else if n == 896 {
        896
    } else if n == 897 {
        897
    } else if n == 898 {
        898
    } else if n == 899 {
        899
    } else if n == 900 {
        900
    } else if n == 901 {
        901
    } else if n == 902 {
        902
    } else if n == 903 {
        903
    } else if n == 904 {
        904
    } else if n == 905 {
        905
    } else if n == 906 {
        906
    } else if n == 907 {
        907
    } else if n == 908 {
        908
    } else if n == 909 {
        909
    } else if n == 910 {
        910
    } else if n == 911 {
        911
    } else if n == 912 {
        912
    } else if n == 913 {
        913
    } else if n == 914 {
        914
    } else if n == 915 {
        915
    } else if n == 916 {
        916
    } else if n == 917 {
        917
    } else if n == 918 {
        918
    } else if n == 919 {
        919
    } else if n == 920 {
        920
    } else if n == 921 {
        921
    } else if n == 922 {
        922
    } else if n == 923 {
        923
    } else if n == 924 {
        924
    } else if n == 925 {
        925
    } else if n == 926 {
        926
    } else if n == 927 {
        927
    } else if n == 928 {
        928
    } else if n == 929 {
        929
    } else if n == 930 {
        930
    } else if n == 931 {
        931
    } else if n == 932 {
        932
    } else if n == 933 {
        933
    } else if n == 934 {
        934
    } else if n == 935 {
        935
    } else if n == 936 {
        936
    } else if n == 937 {
        937
    } else if n == 938 {
        938
    } else if n == 939 {
        939
    } else if n == 940 {
        940
    } else if n == 941 {
        941
    } else if n == 942 {
        942
    } else if n == 943 {
        943
    } else if n == 944 {
        944
    } else if n == 945 {
        945
    } else if n == 946 {
        946
    } else if n == 947 {
        947
    } else if n == 948 {
        948
    } else if n == 949 {
        949
    } else if n == 950 {
        950
    } else if n == 951 {
        951
    } else if n == 952 {
        952
    } else if n == 953 {
        953
    } else if n == 954 {
        954
    } else if n == 955 {
        955
    } else if n == 956 {
        956
    } else if n == 957 {
        957
    } else if n == 958 {
        958
    } else if n == 959 {
        959
    } else if n == 960 {
        960
    } else if n == 961 {
        961
    } else if n == 962 {
        962
    } else if n == 963 {
        963
    } else if n == 964 {
        964
    } else if n == 965 {
        965
    } else if n == 966 {
        966
    } else if n == 967 {
        967
    } else if n == 968 {
        968
    } else if n == 969 {
        969
    } else if n == 970 {
        970
    } else if n == 971 {
        971
    } else if n == 972 {
        972
    } else if n == 973 {
        973
    } else if n == 974 {
        974
    } else if n == 975 {
        975
    } else if n == 976 {
        976
    } else if n == 977 {
        977
    } else if n == 978 {
        978
    } else if n == 979 {
        979
    } else if n == 980 {
        980
    } else if n == 981 {
        981
    } else if n == 982 {
        982
    } else if n == 983 {
        983
    } else if n == 984 {
        984
    } else if n == 985 {
        985
    } else if n == 986 {
        986
    } else if n == 987 {
        987
    } else if n == 988 {
        988
    } else if n == 989 {
        989
    } else if n == 990 {
        990
    } else if n == 991 {
        991
    } else if n == 992 {
        992
    } else if n == 993 {
        993
    } else if n == 994 {
        994
    } else if n == 995 {
        995
    } else if n == 996 {
        996
    } else if n == 997 {
        997
    } else if n == 998 {
        998
    } else if n == 999 {
        999
    } else {
        1000
    }
}

#[rustfmt::skip]
#[pinned_drop]
impl PinnedDrop for Long {
    #[allow(unused_parens, unused_braces)]
    fn drop(self: Pin<&mut Self>) {
        let sum = self.base + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1;
        let chained = self.base.wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1);
        let picked = if self.base == 0 {
            0
        } else if self.base == 1 { pick(1) } else if self.base == 2 { pick(2) } else if self.base == 3 { pick(3) } else if self.base == 4 { pick(4) } else if self.base == 5 { pick(5) } else if self.base == 6 { pick(6) } else if self.base == 7 { pick(7) } else if self.base == 8 { pick(8) } else if self.base == 9 { pick(9) } else if self.base == 10 { pick(10) } else if self.base == 11 { pick(11) } else if self.base == 12 { pick(12) } else if self.base == 13 { pick(13) } else if self.base == 14 { pick(14) } else if self.base == 15 { pick(15) } else if self.base == 16 { pick(16) } else if self.base == 17 { pick(17) } else if self.base == 18 { pick(18) } else if self.base == 19 { pick(19) } else if self.base == 20 { pick(20) } else if self.base == 21 { pick(21) } else if self.base == 22 { pick(22) } else if self.base == 23 { pick(23) } else if self.base == 24 { pick(24) } else if self.base == 25 { pick(25) } else if self.base == 26 { pick(26) } else if self.base == 27 { pick(27) } else if self.base == 28 { pick(28) } else if self.base == 29 { pick(29) } else if self.base == 30 { pick(30) } else if self.base == 31 { pick(31) } else if self.base == 32 { pick(32) } else if self.base == 33 { pick(33) } else if self.base == 34 { pick(34) } else if self.base == 35 { pick(35) } else if self.base == 36 { pick(36) } else if self.base == 37 { pick(37) } else if self.base == 38 { pick(38) } else if self.base == 39 { pick(39) } else if self.base == 40 { pick(40) } else if self.base == 41 { pick(41) } else if self.base == 42 { pick(42) } else if self.base == 43 { pick(43) } else if self.base == 44 { pick(44) } else if self.base == 45 { pick(45) } else if self.base == 46 { pick(46) } else if self.base == 47 { pick(47) } else if self.base == 48 { pick(48) } else if self.base == 49 { pick(49) } else if self.base == 50 { pick(50) } else if self.base == 51 { pick(51) } else if self.base == 52 { pick(52) } else if self.base == 53 { pick(53) } else if self.base == 54 { pick(54) } else if self.base == 55 { pick(55) } else if self.base == 56 { pick(56) } else if self.base == 57 { pick(57) } else if self.base == 58 { pick(58) } else if self.base == 59 { pick(59) } else if self.base == 60 { pick(60) } else if self.base == 61 { pick(61) } else if self.base == 62 { pick(62) } else if self.base == 63 { pick(63) } else if self.base == 64 { pick(64) } else if self.base == 65 { pick(65) } else if self.base == 66 { pick(66) } else if self.base == 67 { pick(67) } else if self.base == 68 { pick(68) } else if self.base == 69 { pick(69) } else if self.base == 70 { pick(70) } else if self.base == 71 { pick(71) } else if self.base == 72 { pick(72) } else if self.base == 73 { pick(73) } else if self.base == 74 { pick(74) } else if self.base == 75 { pick(75) } else if self.base == 76 { pick(76) } else if self.base == 77 { pick(77) } else if self.base == 78 { pick(78) } else if self.base == 79 { pick(79) } else if self.base == 80 { pick(80) } else if self.base == 81 { pick(81) } else if self.base == 82 { pick(82) } else if self.base == 83 { pick(83) } else if self.base == 84 { pick(84) } else if self.base == 85 { pick(85) } else if self.base == 86 { pick(86) } else if self.base == 87 { pick(87) } else if self.base == 88 { pick(88) } else if self.base == 89 { pick(89) } else if self.base == 90 { pick(90) } else if self.base == 91 { pick(91) } else if self.base == 92 { pick(92) } else if self.base == 93 { pick(93) } else if self.base == 94 { pick(94) } else if self.base == 95 { pick(95) } else if self.base == 96 { pick(96) } else if self.base == 97 { pick(97) } else if self.base == 98 { pick(98) } else if self.base == 99 { pick(99) } else if self.base == 100 { pick(100) } else if self.base == 101 { pick(101) } else if self.base == 102 { pick(102) } else if self.base == 103 { pick(103) } else if self.base == 104 { pick(104) } else if self.base == 105 { pick(105) } else if self.base == 106 { pick(106) } else if self.base == 107 { pick(107) } else if self.base == 108 { pick(108) } else if self.base == 109 { pick(109) } else if self.base == 110 { pick(110) } else if self.base == 111 { pick(111) } else if self.base == 112 { pick(112) } else if self.base == 113 { pick(113) } else if self.base == 114 { pick(114) } else if self.base == 115 { pick(115) } else if self.base == 116 { pick(116) } else if self.base == 117 { pick(117) } else if self.base == 118 { pick(118) } else if self.base == 119 { pick(119) } else if self.base == 120 { pick(120) } else if self.base == 121 { pick(121) } else if self.base == 122 { pick(122) } else if self.base == 123 { pick(123) } else if self.base == 124 { pick(124) } else if self.base == 125 { pick(125) } else if self.base == 126 { pick(126) } else if self.base == 127 { pick(127) } else if self.base == 128 { pick(128) } else if self.base == 129 { pick(129) } else if self.base == 130 { pick(130) } else if self.base == 131 { pick(131) } else if self.base == 132 { pick(132) } else if self.base == 133 { pick(133) } else if self.base == 134 { pick(134) } else if self.base == 135 { pick(135) } else if self.base == 136 { pick(136) } else if self.base == 137 { pick(137) } else if self.base == 138 { pick(138) } else if self.base == 139 { pick(139) } else if self.base == 140 { pick(140) } else if self.base == 141 { pick(141) } else if self.base == 142 { pick(142) } else if self.base == 143 { pick(143) } else if self.base == 144 { pick(144) } else if self.base == 145 { pick(145) } else if self.base == 146 { pick(146) } else if self.base == 147 { pick(147) } else if self.base == 148 { pick(148) } else if self.base == 149 { pick(149) } else if self.base == 150 { pick(150) } else if self.base == 151 { pick(151) } else if self.base == 152 { pick(152) } else if self.base == 153 { pick(153) } else if self.base == 154 { pick(154) } else if self.base == 155 { pick(155) } else if self.base == 156 { pick(156) } else if self.base == 157 { pick(157) } else if self.base == 158 { pick(158) } else if self.base == 159 { pick(159) } else if self.base == 160 { pick(160) } else if self.base == 161 { pick(161) } else if self.base == 162 { pick(162) } else if self.base == 163 { pick(163) } else if self.base == 164 { pick(164) } else if self.base == 165 { pick(165) } else if self.base == 166 { pick(166) } else if self.base == 167 { pick(167) } else if self.base == 168 { pick(168) } else if self.base == 169 { pick(169) } else if self.base == 170 { pick(170) } else if self.base == 171 { pick(171) } else if self.base == 172 { pick(172) } else if self.base == 173 { pick(173) } else if self.base == 174 { pick(174) } else if self.base == 175 { pick(175) } else if self.base == 176 { pick(176) } else if self.base == 177 { pick(177) } else if self.base == 178 { pick(178) } else if self.base == 179 { pick(179) } else if self.base == 180 { pick(180) } else if self.base == 181 { pick(181) } else if self.base == 182 { pick(182) } else if self.base == 183 { pick(183) } else if self.base == 184 { pick(184) } else if self.base == 185 { pick(185) } else if self.base == 186 { pick(186) } else if self.base == 187 { pick(187) } else if self.base == 188 { pick(188) } else if self.base == 189 { pick(189) } else if self.base == 190 { pick(190) } else if self.base == 191 { pick(191) } else if self.base == 192 { pick(192) } else if self.base == 193 { pick(193) } else if self.base == 194 { pick(194) } else if self.base == 195 { pick(195) } else if self.base == 196 { pick(196) } else if self.base == 197 { pick(197) } else if self.base == 198 { pick(198) } else if self.base == 199 { pick(199) } else if self.base == 200 { pick(200) } else if self.base == 201 { pick(201) } else if self.base == 202 { pick(202) } else if self.base == 203 { pick(203) } else if self.base == 204 { pick(204) } else if self.base == 205 { pick(205) } else if self.base == 206 { pick(206) } else if self.base == 207 { pick(207) } else if self.base == 208 { pick(208) } else if self.base == 209 { pick(209) } else if self.base == 210 { pick(210) } else if self.base == 211 { pick(211) } else if self.base == 212 { pick(212) } else if self.base == 213 { pick(213) } else if self.base == 214 { pick(214) } else if self.base == 215 { pick(215) } else if self.base == 216 { pick(216) } else if self.base == 217 { pick(217) } else if self.base == 218 { pick(218) } else if self.base == 219 { pick(219) } else if self.base == 220 { pick(220) } else if self.base == 221 { pick(221) } else if self.base == 222 { pick(222) } else if self.base == 223 { pick(223) } else if self.base == 224 { pick(224) } else if self.base == 225 { pick(225) } else if self.base == 226 { pick(226) } else if self.base == 227 { pick(227) } else if self.base == 228 { pick(228) } else if self.base == 229 { pick(229) } else if self.base == 230 { pick(230) } else if self.base == 231 { pick(231) } else if self.base == 232 { pick(232) } else if self.base == 233 { pick(233) } else if self.base == 234 { pick(234) } else if self.base == 235 { pick(235) } else if self.base == 236 { pick(236) } else if self.base == 237 { pick(237) } else if self.base == 238 { pick(238) } else if self.base == 239 { pick(239) } else if self.base == 240 { pick(240) } else if self.base == 241 { pick(241) } else if self.base == 242 { pick(242) } else if self.base == 243 { pick(243) } else if self.base == 244 { pick(244) } else if self.base == 245 { pick(245) } else if self.base == 246 { pick(246) } else if self.base == 247 { pick(247) } else if self.base == 248 { pick(248) } else if self.base == 249 { pick(249) } else if self.base == 250 { pick(250) } else if self.base == 251 { pick(251) } else if self.base == 252 { pick(252) } else if self.base == 253 { pick(253) } else if self.base == 254 { pick(254) } else if self.base == 255 { pick(255) } else if self.base == 256 { pick(256) } else if self.base == 257 { pick(257) } else if self.base == 258 { pick(258) } else if self.base == 259 { pick(259) } else if self.base == 260 { pick(260) } else if self.base == 261 { pick(261) } else if self.base == 262 { pick(262) } else if self.base == 263 { pick(263) } else if self.base == 264 { pick(264) } else if self.base == 265 { pick(265) } else if self.base == 266 { pick(266) } else if self.base == 267 { pick(267) } else if self.base == 268 { pick(268) } else if self.base == 269 { pick(269) } else if self.base == 270 { pick(270) } else if self.base == 271 { pick(271) } else if self.base == 272 { pick(272) } else if self.base == 273 { pick(273) } else if self.base == 274 { pick(274) } else if self.base == 275 { pick(275) } else if self.base == 276 { pick(276) } else if self.base == 277 { pick(277) } else if self.base == 278 { pick(278) } else if self.base == 279 { pick(279) } else if self.base == 280 { pick(280) } else if self.base == 281 { pick(281) } else if self.base == 282 { pick(282) } else if self.base == 283 { pick(283) } else if self.base == 284 { pick(284) } else if self.base == 285 { pick(285) } else if self.base == 286 { pick(286) } else if self.base == 287 { pick(287) } else if self.base == 288 { pick(288) } else if self.base == 289 { pick(289) } else if self.base == 290 { pick(290) } else if self.base == 291 { pick(291) } else if self.base == 292 { pick(292) } else if self.base == 293 { pick(293) } else if self.base == 294 { pick(294) } else if self.base == 295 { pick(295) } else if self.base == 296 { pick(296) } else if self.base == 297 { pick(297) } else if self.base == 298 { pick(298) } else if self.base == 299 { pick(299) } else if self.base == 300 { pick(300) } else if self.base == 301 { pick(301) } else if self.base == 302 { pick(302) } else if self.base == 303 { pick(303) } else if self.base == 304 { pick(304) } else if self.base == 305 { pick(305) } else if self.base == 306 { pick(306) } else if self.base == 307 { pick(307) } else if self.base == 308 { pick(308) } else if self.base == 309 { pick(309) } else if self.base == 310 { pick(310) } else if self.base == 311 { pick(311) } else if self.base == 312 { pick(312) } else if self.base == 313 { pick(313) } else if self.base == 314 { pick(314) } else if self.base == 315 { pick(315) } else if self.base == 316 { pick(316) } else if self.base == 317 { pick(317) } else if self.base == 318 { pick(318) } else if self.base == 319 { pick(319) } else if self.base == 320 { pick(320) } else if self.base == 321 { pick(321) } else if self.base == 322 { pick(322) } else if self.base == 323 { pick(323) } else if self.base == 324 { pick(324) } else if self.base == 325 { pick(325) } else if self.base == 326 { pick(326) } else if self.base == 327 { pick(327) } else if self.base == 328 { pick(328) } else if self.base == 329 { pick(329) } else if self.base == 330 { pick(330) } else if self.base == 331 { pick(331) } else if self.base == 332 { pick(332) } else if self.base == 333 { pick(333) } else if self.base == 334 { pick(334) } else if self.base == 335 { pick(335) } else if self.base == 336 { pick(336) } else if self.base == 337 { pick(337) } else if self.base == 338 { pick(338) } else if self.base == 339 { pick(339) } else if self.base == 340 { pick(340) } else if self.base == 341 { pick(341) } else if self.base == 342 { pick(342) } else if self.base == 343 { pick(343) } else if self.base == 344 { pick(344) } else if self.base == 345 { pick(345) } else if self.base == 346 { pick(346) } else if self.base == 347 { pick(347) } else if self.base == 348 { pick(348) } else if self.base == 349 { pick(349) } else if self.base == 350 { pick(350) } else if self.base == 351 { pick(351) } else if self.base == 352 { pick(352) } else if self.base == 353 { pick(353) } else if self.base == 354 { pick(354) } else if self.base == 355 { pick(355) } else if self.base == 356 { pick(356) } else if self.base == 357 { pick(357) } else if self.base == 358 { pick(358) } else if self.base == 359 { pick(359) } else if self.base == 360 { pick(360) } else if self.base == 361 { pick(361) } else if self.base == 362 { pick(362) } else if self.base == 363 { pick(363) } else if self.base == 364 { pick(364) } else if self.base == 365 { pick(365) } else if self.base == 366 { pick(366) } else if self.base == 367 { pick(367) } else if self.base == 368 { pick(368) } else if self.base == 369 { pick(369) } else if self.base == 370 { pick(370) } else if self.base == 371 { pick(371) } else if self.base == 372 { pick(372) } else if self.base == 373 { pick(373) } else if self.base == 374 { pick(374) } else if self.base == 375 { pick(375) } else if self.base == 376 { pick(376) } else if self.base == 377 { pick(377) } else if self.base == 378 { pick(378) } else if self.base == 379 { pick(379) } else if self.base == 380 { pick(380) } else if self.base == 381 { pick(381) } else if self.base == 382 { pick(382) } else if self.base == 383 { pick(383) } else if self.base == 384 { pick(384) } else if self.base == 385 { pick(385) } else if self.base == 386 { pick(386) } else if self.base == 387 { pick(387) } else if self.base == 388 { pick(388) } else if self.base == 389 { pick(389) } else if self.base == 390 { pick(390) } else if self.base == 391 { pick(391) } else if self.base == 392 { pick(392) } else if self.base == 393 { pick(393) } else if self.base == 394 { pick(394) } else if self.base == 395 { pick(395) } else if self.base == 396 { pick(396) } else if self.base == 397 { pick(397) } else if self.base == 398 { pick(398) } else if self.base == 399 { pick(399) } else if self.base == 400 { pick(400) } else if self.base == 401 { pick(401) } else if self.base == 402 { pick(402) } else if self.base == 403 { pick(403) } else if self.base == 404 { pick(404) } else if self.base == 405 { pick(405) } else if self.base == 406 { pick(406) } else if self.base == 407 { pick(407) } else if self.base == 408 { pick(408) } else if self.base == 409 { pick(409) } else if self.base == 410 { pick(410) } else if self.base == 411 { pick(411) } else if self.base == 412 { pick(412) } else if self.base == 413 { pick(413) } else if self.base == 414 { pick(414) } else if self.base == 415 { pick(415) } else if self.base == 416 { pick(416) } else if self.base == 417 { pick(417) } else if self.base == 418 { pick(418) } else if self.base == 419 { pick(419) } else if self.base == 420 { pick(420) } else if self.base == 421 { pick(421) } else if self.base == 422 { pick(422) } else if self.base == 423 { pick(423) } else if self.base == 424 { pick(424) } else if self.base == 425 { pick(425) } else if self.base == 426 { pick(426) } else if self.base == 427 { pick(427) } else if self.base == 428 { pick(428) } else if self.base == 429 { pick(429) } else if self.base == 430 { pick(430) } else if self.base == 431 { pick(431) } else if self.base == 432 { pick(432) } else if self.base == 433 { pick(433) } else if self.base == 434 { pick(434) } else if self.base == 435 { pick(435) } else if self.base == 436 { pick(436) } else if self.base == 437 { pick(437) } else if self.base == 438 { pick(438) } else if self.base == 439 { pick(439) } else if self.base == 440 { pick(440) } else if self.base == 441 { pick(441) } else if self.base == 442 { pick(442) } else if self.base == 443 { pick(443) } else if self.base == 444 { pick(444) } else if self.base == 445 { pick(445) } else if self.base == 446 { pick(446) } else if self.base == 447 { pick(447) } else if self.base == 448 { pick(448) } else if self.base == 449 { pick(449) } else if self.base == 450 { pick(450) } else if self.base == 451 { pick(451) } else if self.base == 452 { pick(452) } else if self.base == 453 { pick(453) } else if self.base == 454 { pick(454) } else if self.base == 455 { pick(455) } else if self.base == 456 { pick(456) } else if self.base == 457 { pick(457) } else if self.base == 458 { pick(458) } else if self.base == 459 { pick(459) } else if self.base == 460 { pick(460) } else if self.base == 461 { pick(461) } else if self.base == 462 { pick(462) } else if self.base == 463 { pick(463) } else if self.base == 464 { pick(464) } else if self.base == 465 { pick(465) } else if self.base == 466 { pick(466) } else if self.base == 467 { pick(467) } else if self.base == 468 { pick(468) } else if self.base == 469 { pick(469) } else if self.base == 470 { pick(470) } else if self.base == 471 { pick(471) } else if self.base == 472 { pick(472) } else if self.base == 473 { pick(473) } else if self.base == 474 { pick(474) } else if self.base == 475 { pick(475) } else if self.base == 476 { pick(476) } else if self.base == 477 { pick(477) } else if self.base == 478 { pick(478) } else if self.base == 479 { pick(479) } else if self.base == 480 { pick(480) } else if self.base == 481 { pick(481) } else if self.base == 482 { pick(482) } else if self.base == 483 { pick(483) } else if self.base == 484 { pick(484) } else if self.base == 485 { pick(485) } else if self.base == 486 { pick(486) } else if self.base == 487 { pick(487) } else if self.base == 488 { pick(488) } else if self.base == 489 { pick(489) } else if self.base == 490 { pick(490) } else if self.base == 491 { pick(491) } else if self.base == 492 { pick(492) } else if self.base == 493 { pick(493) } else if self.base == 494 { pick(494) } else if self.base == 495 { pick(495) } else if self.base == 496 { pick(496) } else if self.base == 497 { pick(497) } else if self.base == 498 { pick(498) } else if self.base == 499 { pick(499) } else if self.base == 500 { pick(500) } else if self.base == 501 { pick(501) } else if self.base == 502 { pick(502) } else if self.base == 503 { pick(503) } else if self.base == 504 { pick(504) } else if self.base == 505 { pick(505) } else if self.base == 506 { pick(506) } else if self.base == 507 { pick(507) } else if self.base == 508 { pick(508) } else if self.base == 509 { pick(509) } else if self.base == 510 { pick(510) } else if self.base == 511 { pick(511) } else if self.base == 512 { pick(512) } else if self.base == 513 { pick(513) } else if self.base == 514 { pick(514) } else if self.base == 515 { pick(515) } else if self.base == 516 { pick(516) } else if self.base == 517 { pick(517) } else if self.base == 518 { pick(518) } else if self.base == 519 { pick(519) } else if self.base == 520 { pick(520) } else if self.base == 521 { pick(521) } else if self.base == 522 { pick(522) } else if self.base == 523 { pick(523) } else if self.base == 524 { pick(524) } else if self.base == 525 { pick(525) } else if self.base == 526 { pick(526) } else if self.base == 527 { pick(527) } else if self.base == 528 { pick(528) } else if self.base == 529 { pick(529) } else if self.base == 530 { pick(530) } else if self.base == 531 { pick(531) } else if self.base == 532 { pick(532) } else if self.base == 533 { pick(533) } else if self.base == 534 { pick(534) } else if self.base == 535 { pick(535) } else if self.base == 536 { pick(536) } else if self.base == 537 { pick(537) } else if self.base == 538 { pick(538) } else if self.base == 539 { pick(539) } else if self.base == 540 { pick(540) } else if self.base == 541 { pick(541) } else if self.base == 542 { pick(542) } else if self.base == 543 { pick(543) } else if self.base == 544 { pick(544) } else if self.base == 545 { pick(545) } else if self.base == 546 { pick(546) } else if self.base == 547 { pick(547) } else if self.base == 548 { pick(548) } else if self.base == 549 { pick(549) } else if self.base == 550 { pick(550) } else if self.base == 551 { pick(551) } else if self.base == 552 { pick(552) } else if self.base == 553 { pick(553) } else if self.base == 554 { pick(554) } else if self.base == 555 { pick(555) } else if self.base == 556 { pick(556) } else if self.base == 557 { pick(557) } else if self.base == 558 { pick(558) } else if self.base == 559 { pick(559) } else if self.base == 560 { pick(560) } else if self.base == 561 { pick(561) } else if self.base == 562 { pick(562) } else if self.base == 563 { pick(563) } else if self.base == 564 { pick(564) } else if self.base == 565 { pick(565) } else if self.base == 566 { pick(566) } else if self.base == 567 { pick(567) } else if self.base == 568 { pick(568) } else if self.base == 569 { pick(569) } else if self.base == 570 { pick(570) } else if self.base == 571 { pick(571) } else if self.base == 572 { pick(572) } else if self.base == 573 { pick(573) } else if self.base == 574 { pick(574) } else if self.base == 575 { pick(575) } else if self.base == 576 { pick(576) } else if self.base == 577 { pick(577) } else if self.base == 578 { pick(578) } else if self.base == 579 { pick(579) } else if self.base == 580 { pick(580) } else if self.base == 581 { pick(581) } else if self.base == 582 { pick(582) } else if self.base == 583 { pick(583) } else if self.base == 584 { pick(584) } else if self.base == 585 { pick(585) } else if self.base == 586 { pick(586) } else if self.base == 587 { pick(587) } else if self.base == 588 { pick(588) } else if self.base == 589 { pick(589) } else if self.base == 590 { pick(590) } else if self.base == 591 { pick(591) } else if self.base == 592 { pick(592) } else if self.base == 593 { pick(593) } else if self.base == 594 { pick(594) } else if self.base == 595 { pick(595) } else if self.base == 596 { pick(596) } else if self.base == 597 { pick(597) } else if self.base == 598 { pick(598) } else if self.base == 599 { pick(599) } else if self.base == 600 { pick(600) } else if self.base == 601 { pick(601) } else if self.base == 602 { pick(602) } else if self.base == 603 { pick(603) } else if self.base == 604 { pick(604) } else if self.base == 605 { pick(605) } else if self.base == 606 { pick(606) } else if self.base == 607 { pick(607) } else if self.base == 608 { pick(608) } else if self.base == 609 { pick(609) } else if self.base == 610 { pick(610) } else if self.base == 611 { pick(611) } else if self.base == 612 { pick(612) } else if self.base == 613 { pick(613) } else if self.base == 614 { pick(614) } else if self.base == 615 { pick(615) } else if self.base == 616 { pick(616) } else if self.base == 617 { pick(617) } else if self.base == 618 { pick(618) } else if self.base == 619 { pick(619) } else if self.base == 620 { pick(620) } else if self.base == 621 { pick(621) } else if self.base == 622 { pick(622) } else if self.base == 623 { pick(623) } else if self.base == 624 { pick(624) } else if self.base == 625 { pick(625) } else if self.base == 626 { pick(626) } else if self.base == 627 { pick(627) } else if self.base == 628 { pick(628) } else if self.base == 629 { pick(629) } else if self.base == 630 { pick(630) } else if self.base == 631 { pick(631) } else if self.base == 632 { pick(632) } else if self.base == 633 { pick(633) } else if self.base == 634 { pick(634) } else if self.base == 635 { pick(635) } else if self.base == 636 { pick(636) } else if self.base == 637 { pick(637) } else if self.base == 638 { pick(638) } else if self.base == 639 { pick(639) } else if self.base == 640 { pick(640) } else if self.base == 641 { pick(641) } else if self.base == 642 { pick(642) } else if self.base == 643 { pick(643) } else if self.base == 644 { pick(644) } else if self.base == 645 { pick(645) } else if self.base == 646 { pick(646) } else if self.base == 647 { pick(647) } else if self.base == 648 { pick(648) } else if self.base == 649 { pick(649) } else if self.base == 650 { pick(650) } else if self.base == 651 { pick(651) } else if self.base == 652 { pick(652) } else if self.base == 653 { pick(653) } else if self.base == 654 { pick(654) } else if self.base == 655 { pick(655) } else if self.base == 656 { pick(656) } else if self.base == 657 { pick(657) } else if self.base == 658 { pick(658) } else if self.base == 659 { pick(659) } else if self.base == 660 { pick(660) } else if self.base == 661 { pick(661) } else if self.base == 662 { pick(662) } else if self.base == 663 { pick(663) } else if self.base == 664 { pick(664) } else if self.base == 665 { pick(665) } else if self.base == 666 { pick(666) } else if self.base == 667 { pick(667) } else if self.base == 668 { pick(668) } else if self.base == 669 { pick(669) } else if self.base == 670 { pick(670) } else if self.base == 671 { pick(671) } else if self.base == 672 { pick(672) } else if self.base == 673 { pick(673) } else if self.base == 674 { pick(674) } else if self.base == 675 { pick(675) } else if self.base == 676 { pick(676) } else if self.base == 677 { pick(677) } else if self.base == 678 { pick(678) } else if self.base == 679 { pick(679) } else if self.base == 680 { pick(680) } else if self.base == 681 { pick(681) } else if self.base == 682 { pick(682) } else if self.base == 683 { pick(683) } else if self.base == 684 { pick(684) } else if self.base == 685 { pick(685) } else if self.base == 686 { pick(686) } else if self.base == 687 { pick(687) } else if self.base == 688 { pick(688) } else if self.base == 689 { pick(689) } else if self.base == 690 { pick(690) } else if self.base == 691 { pick(691) } else if self.base == 692 { pick(692) } else if self.base == 693 { pick(693) } else if self.base == 694 { pick(694) } else if self.base == 695 { pick(695) } else if self.base == 696 { pick(696) } else if self.base == 697 { pick(697) } else if self.base == 698 { pick(698) } else if self.base == 699 { pick(699) } else if self.base == 700 { pick(700) } else if self.base == 701 { pick(701) } else if self.base == 702 { pick(702) } else if self.base == 703 { pick(703) } else if self.base == 704 { pick(704) } else if self.base == 705 { pick(705) } else if self.base == 706 { pick(706) } else if self.base == 707 { pick(707) } else if self.base == 708 { pick(708) } else if self.base == 709 { pick(709) } else if self.base == 710 { pick(710) } else if self.base == 711 { pick(711) } else if self.base == 712 { pick(712) } else if self.base == 713 { pick(713) } else if self.base == 714 { pick(714) } else if self.base == 715 { pick(715) } else if self.base == 716 { pick(716) } else if self.base == 717 { pick(717) } else if self.base == 718 { pick(718) } else if self.base == 719 { pick(719) } else if self.base == 720 { pick(720) } else if self.base == 721 { pick(721) } else if self.base == 722 { pick(722) } else if self.base == 723 { pick(723) } else if self.base == 724 { pick(724) } else if self.base == 725 { pick(725) } else if self.base == 726 { pick(726) } else if self.base == 727 { pick(727) } else if self.base == 728 { pick(728) } else if self.base == 729 { pick(729) } else if self.base == 730 { pick(730) } else if self.base == 731 { pick(731) } else if self.base == 732 { pick(732) } else if self.base == 733 { pick(733) } else if self.base == 734 { pick(734) } else if self.base == 735 { pick(735) } else if self.base == 736 { pick(736) } else if self.base == 737 { pick(737) } else if self.base == 738 { pick(738) } else if self.base == 739 { pick(739) } else if self.base == 740 { pick(740) } else if self.base == 741 { pick(741) } else if self.base == 742 { pick(742) } else if self.base == 743 { pick(743) } else if self.base == 744 { pick(744) } else if self.base == 745 { pick(745) } else if self.base == 746 { pick(746) } else if self.base == 747 { pick(747) } else if self.base == 748 { pick(748) } else if self.base == 749 { pick(749) } else if self.base == 750 { pick(750) } else if self.base == 751 { pick(751) } else if self.base == 752 { pick(752) } else if self.base == 753 { pick(753) } else if self.base == 754 { pick(754) } else if self.base == 755 { pick(755) } else if self.base == 756 { pick(756) } else if self.base == 757 { pick(757) } else if self.base == 758 { pick(758) } else if self.base == 759 { pick(759) } else if self.base == 760 { pick(760) } else if self.base == 761 { pick(761) } else if self.base == 762 { pick(762) } else if self.base == 763 { pick(763) } else if self.base == 764 { pick(764) } else if self.base == 765 { pick(765) } else if self.base == 766 { pick(766) } else if self.base == 767 { pick(767) } else if self.base == 768 { pick(768) } else if self.base == 769 { pick(769) } else if self.base == 770 { pick(770) } else if self.base == 771 { pick(771) } else if self.base == 772 { pick(772) } else if self.base == 773 { pick(773) } else if self.base == 774 { pick(774) } else if self.base == 775 { pick(775) } else if self.base == 776 { pick(776) } else if self.base == 777 { pick(777) } else if self.base == 778 { pick(778) } else if self.base == 779 { pick(779) } else if self.base == 780 { pick(780) } else if self.base == 781 { pick(781) } else if self.base == 782 { pick(782) } else if self.base == 783 { pick(783) } else if self.base == 784 { pick(784) } else if self.base == 785 { pick(785) } else if self.base == 786 { pick(786) } else if self.base == 787 { pick(787) } else if self.base == 788 { pick(788) } else if self.base == 789 { pick(789) } else if self.base == 790 { pick(790) } else if self.base == 791 { pick(791) } else if self.base == 792 { pick(792) } else if self.base == 793 { pick(793) } else if self.base == 794 { pick(794) } else if self.base == 795 { pick(795) } else if self.base == 796 { pick(796) } else if self.base == 797 { pick(797) } else if self.base == 798 { pick(798) } else if self.base == 799 { pick(799) } else if self.base == 800 { pick(800) } else if self.base == 801 { pick(801) } else if self.base == 802 { pick(802) } else if self.base == 803 { pick(803) } else if self.base == 804 { pick(804) } else if self.base == 805 { pick(805) } else if self.base == 806 { pick(806) } else if self.base == 807 { pick(807) } else if self.base == 808 { pick(808) } else if self.base == 809 { pick(809) } else if self.base == 810 { pick(810) } else if self.base == 811 { pick(811) } else if self.base == 812 { pick(812) } else if self.base == 813 { pick(813) } else if self.base == 814 { pick(814) } else if self.base == 815 { pick(815) } else if self.base == 816 { pick(816) } else if self.base == 817 { pick(817) } else if self.base == 818 { pick(818) } else if self.base == 819 { pick(819) } else if self.base == 820 { pick(820) } else if self.base == 821 { pick(821) } else if self.base == 822 { pick(822) } else if self.base == 823 { pick(823) } else if self.base == 824 { pick(824) } else if self.base == 825 { pick(825) } else if self.base == 826 { pick(826) } else if self.base == 827 { pick(827) } else if self.base == 828 { pick(828) } else if self.base == 829 { pick(829) } else if self.base == 830 { pick(830) } else if self.base == 831 { pick(831) } else if self.base == 832 { pick(832) } else if self.base == 833 { pick(833) } else if self.base == 834 { pick(834) } else if self.base == 835 { pick(835) } else if self.base == 836 { pick(836) } else if self.base == 837 { pick(837) } else if self.base == 838 { pick(838) } else if self.base == 839 { pick(839) } else if self.base == 840 { pick(840) } else if self.base == 841 { pick(841) } else if self.base == 842 { pick(842) } else if self.base == 843 { pick(843) } else if self.base == 844 { pick(844) } else if self.base == 845 { pick(845) } else if self.base == 846 { pick(846) } else if self.base == 847 { pick(847) } else if self.base == 848 { pick(848) } else if self.base == 849 { pick(849) } else if self.base == 850 { pick(850) } else if self.base == 851 { pick(851) } else if self.base == 852 { pick(852) } else if self.base == 853 { pick(853) } else if self.base == 854 { pick(854) } else if self.base == 855 { pick(855) } else if self.base == 856 { pick(856) } else if self.base == 857 { pick(857) } else if self.base == 858 { pick(858) } else if self.base == 859 { pick(859) } else if self.base == 860 { pick(860) } else if self.base == 861 { pick(861) } else if self.base == 862 { pick(862) } else if self.base == 863 { pick(863) } else if self.base == 864 { pick(864) } else if self.base == 865 { pick(865) } else if self.base == 866 { pick(866) } else if self.base == 867 { pick(867) } else if self.base == 868 { pick(868) } else if self.base == 869 { pick(869) } else if self.base == 870 { pick(870) } else if self.base == 871 { pick(871) } else if self.base == 872 { pick(872) } else if self.base == 873 { pick(873) } else if self.base == 874 { pick(874) } else if self.base == 875 { pick(875) } else if self.base == 876 { pick(876) } else if self.base == 877 { pick(877) } else if self.base == 878 { pick(878) } else if self.base == 879 { pick(879) } else if self.base == 880 { pick(880) } else if self.base == 881 { pick(881) } else if self.base == 882 { pick(882) } else if self.base == 883 { pick(883) } else if self.base == 884 { pick(884) } else if self.base == 885 { pick(885) } else if self.base == 886 { pick(886) } else if self.base == 887 { pick(887) } else if self.base == 888 { pick(888) } else if self.base == 889 { pick(889) } else if self.base == 890 { pick(890) } else if self.base == 891 { pick(891) } else if self.base == 892 { pick(892) } else if self.base == 893 { pick(893) } else if self.base == 894 { pick(894) } else if self.base == 895 { pick(895) } else if self.base == 896 { pick(896) } else if self.base == 897 { pick(897) } else if self.base == 898 { pick(898) } else if self.base == 899 { pick(899) } else if self.base == 900 { pick(900) } else if self.base == 901 { pick(901) } else if self.base == 902 { pick(902) } else if self.base == 903 { pick(903) } else if self.base == 904 { pick(904) } else if self.base == 905 { pick(905) } else if self.base == 906 { pick(906) } else if self.base == 907 { pick(907) } else if self.base == 908 { pick(908) } else if self.base == 909 { pick(909) } else if self.base == 910 { pick(910) } else if self.base == 911 { pick(911) } else if self.base == 912 { pick(912) } else if self.base == 913 { pick(913) } else if self.base == 914 { pick(914) } else if self.base == 915 { pick(915) } else if self.base == 916 { pick(916) } else if self.base == 917 { pick(917) } else if self.base == 918 { pick(918) } else if self.base == 919 { pick(919) } else if self.base == 920 { pick(920) } else if self.base == 921 { pick(921) } else if self.base == 922 { pick(922) } else if self.base == 923 { pick(923) } else if self.base == 924 { pick(924) } else if self.base == 925 { pick(925) } else if self.base == 926 { pick(926) } else if self.base == 927 { pick(927) } else if self.base == 928 { pick(928) } else if self.base == 929 { pick(929) } else if self.base == 930 { pick(930) } else if self.base == 931 { pick(931) } else if self.base == 932 { pick(932) } else if self.base == 933 { pick(933) } else if self.base == 934 { pick(934) } else if self.base == 935 { pick(935) } else if self.base == 936 { pick(936) } else if self.base == 937 { pick(937) } else if self.base == 938 { pick(938) } else if self.base == 939 { pick(939) } else if self.base == 940 { pick(940) } else if self.base == 941 { pick(941) } else if self.base == 942 { pick(942) } else if self.base == 943 { pick(943) } else if self.base == 944 { pick(944) } else if self.base == 945 { pick(945) } else if self.base == 946 { pick(946) } else if self.base == 947 { pick(947) } else if self.base == 948 { pick(948) } else if self.base == 949 { pick(949) } else if self.base == 950 { pick(950) } else if self.base == 951 { pick(951) } else if self.base == 952 { pick(952) } else if self.base == 953 { pick(953) } else if self.base == 954 { pick(954) } else if self.base == 955 { pick(955) } else if self.base == 956 { pick(956) } else if self.base == 957 { pick(957) } else if self.base == 958 { pick(958) } else if self.base == 959 { pick(959) } else if self.base == 960 { pick(960) } else if self.base == 961 { pick(961) } else if self.base == 962 { pick(962) } else if self.base == 963 { pick(963) } else if self.base == 964 { pick(964) } else if self.base == 965 { pick(965) } else if self.base == 966 { pick(966) } else if self.base == 967 { pick(967) } else if self.base == 968 { pick(968) } else if self.base == 969 { pick(969) } else if self.base == 970 { pick(970) } else if self.base == 971 { pick(971) } else if self.base == 972 { pick(972) } else if self.base == 973 { pick(973) } else if self.base == 974 { pick(974) } else if self.base == 975 { pick(975) } else if self.base == 976 { pick(976) } else if self.base == 977 { pick(977) } else if self.base == 978 { pick(978) } else if self.base == 979 { pick(979) } else if self.base == 980 { pick(980) } else if self.base == 981 { pick(981) } else if self.base == 982 { pick(982) } else if self.base == 983 { pick(983) } else if self.base == 984 { pick(984) } else if self.base == 985 { pick(985) } else if self.base == 986 { pick(986) } else if self.base == 987 { pick(987) } else if self.base == 988 { pick(988) } else if self.base == 989 { pick(989) } else if self.base == 990 { pick(990) } else if self.base == 991 { pick(991) } else if self.base == 992 { pick(992) } else if self.base == 993 { pick(993) } else if self.base == 994 { pick(994) } else if self.base == 995 { pick(995) } else if self.base == 996 { pick(996) } else if self.base == 997 { pick(997) } else if self.base == 998 { pick(998) } else if self.base == 999 { pick(999) } else {
            pick(self.base)
        };
        let parens = ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((self.base))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))));
        let blocks = { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { { self.base } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } };
        self.seen.set([sum, chained, picked, parens, blocks]);
    }
}

#[test]
fn long_chains_and_deep_nesting_expand() {
    let seen = Rc::new(Cell::new([0; 5]));
    let long = Long {
        bytes: [0; 1000],
        base: 7,
        seen: seen.clone(),
    };
    assert_eq!(long.bytes.len(), 1000);
    drop(long);
    assert_eq!(seen.get(), [7 + 1000, 7 + 1000, 7, 7, 7]);
}
