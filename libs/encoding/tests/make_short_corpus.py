#!/usr/bin/env python3
"""Writes the short-source detection corpus: data/short_corpus.bin and data/short_answers.txt.

Run by hand from this folder (python3 make_short_corpus.py); the tests read the committed
files. Each source is two or three lines of a game program (BASIC, assembler, C-like or
the translators' ".g" language) holding one or two ordinary Japanese words in a comment or
a string, as a hobbyist writes them. The set, from a fixed seed:
  - 3,000 sources in EUC-JP, the encoding that counting misreads most;
  - 310 sources in each of EUC-JP, UTF-8, Shift_JIS (CP932) and JIS, each with one to
    three stray bytes (0x80..0xFF) at random places, inside multibyte characters too.

short_corpus.bin: one record per source, a line "name answer length" and then that many
bytes. short_answers.txt: name, answer, and the first word of `nkf --guess` and of
`uchardet` for the same bytes.
"""
import os
import random
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'data')

WORDS = (
    '座標 弾 得点 敵 残機 移動 自機 表示 速度 面 音楽 画面 初期化 当たり判定 爆発 効果音 '
    '背景 地形 敵弾 発射 方向 速さ 位置 計算 処理 開始 終了 待ち 入力 出力 変数 配列 '
    '乱数 時間 時計 色 文字 数字 記録 最高点 残り 体力 攻撃 防御 回復 道具 地図 迷路 '
    '鍵 扉 宝箱 魔法 剣 盾 主人公 仲間 会話 選択 決定 取消 保存 読込 設定 難易度 '
    '点滅 消去 描画 転送 定義 番号 行 列 上 下 左 右 前 後 中 外 大 小 高 低 長 短 '
    '一 二 三 四 五 十 百 千 万 円 年 月 日 時 分 秒 人 '
    'スコア ゲーム スプライト パターン キャラクター ステージ ボス アイテム メッセージ '
    'データ テーブル ループ カウンタ フラグ ジョイスティック キーボード カーソル '
    'タイマー サウンド チャンネル ボリューム テンポ メモリ アドレス ポート バンク '
    'はじめ おわり つぎ まえ うえ した ひだり みぎ あたり はずれ もういちど まち '
    'ここから ここまで ゆっくり はやく すこし ぜんぶ たま てき じぶん '
    'の処理 を表示 を初期化 に移動 で終了 が発射 は無効'
).split()

TEMPLATES = (
    "10 ' {a}\n20 PRINT \"{b}\"\n",
    "10 CLS:' {a}\n20 GOTO 10\n",
    "100 REM {a}の{b}\n110 RETURN\n",
    "\tLD A,(HL)\t; {a}\n\tCALL 0x00A2\t; {b}\n",
    "; {a}\nMAIN:\tJP LOOP\t; {b}\n",
    "x=1; ` {a} `\nprint \"{b}\";\n",
    "// {a}\nint {c} = 0; // {b}\n",
    "/* {a} */\nsub {c}(a){{b=a;}} // {b}\n",
    "{c}=0 ` {a}\n` {b}\n",
    "DB \"{a}\",0\nDB \"{b}\",0\n",
    "10 A$=\"{a}\"\n20 B$=\"{b}\":' {a}\n",
    "if(k==1){{ ` {a}\n}}\n",
)
NAMES = ('px', 'py', 'sc', 'hp', 'cnt', 'tm', 'st', 'en')

CODECS = {'EUC': 'euc_jp', 'UTF8': 'utf-8', 'SJIS': 'cp932', 'JIS': 'iso2022_jp'}


def encode(answer, text):
    return text.encode(CODECS[answer])


def guesses(argv, paths):
    """First word of the tool's answer for each file, asked for all files at once."""
    out = subprocess.run(argv + paths, capture_output=True, text=True).stdout
    answers = {}
    for line in out.splitlines():
        path, _, answer = line.rpartition(': ')
        answers[path] = (answer.split() or ['-'])[0]
    return [answers.get(path, '-') for path in paths]


def write_corpus(name, records):
    """data/NAME_corpus.bin with the records (name, answer, bytes) and data/NAME_answers.txt
    with what nkf and uchardet say of each."""
    with open(os.path.join(OUT, name + '_corpus.bin'), 'wb') as f:
        for record, answer, data in records:
            f.write(b'%s %s %d\n' % (record.encode(), answer.encode(), len(data)) + data)
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for record, _, data in records:
            paths.append(os.path.join(folder, record))
            with open(paths[-1], 'wb') as f:
                f.write(data)
        nkf = guesses(['nkf', '--guess'], paths)
        uchardet = guesses(['uchardet'], paths)
    with open(os.path.join(OUT, name + '_answers.txt'), 'w') as f:
        f.write('# name answer nkf uchardet\n')
        for (record, answer, _), n, u in zip(records, nkf, uchardet):
            f.write('%s %s %s %s\n' % (record, answer, n, u))


def source(rng):
    template = rng.choice(TEMPLATES)
    return template.format(a=rng.choice(WORDS), b=rng.choice(WORDS), c=rng.choice(NAMES))


def damage(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 3)):
        data.insert(rng.randint(0, len(data)), rng.randint(0x80, 0xFF))
    return bytes(data)


def main():
    rng = random.Random(20261218)
    records = []
    for i in range(3000):
        records.append(('short%04d' % i, 'EUC', encode('EUC', source(rng))))
    for answer in ('EUC', 'UTF8', 'SJIS', 'JIS'):
        for i in range(310):
            records.append(('damaged-%s%03d' % (answer.lower(), i), answer,
                            damage(rng, encode(answer, source(rng)))))
    write_corpus('short', records)

if __name__ == '__main__':
    main()
