#!/usr/bin/env python3
"""Writes the snippet detection corpus: data/snippet_corpus.bin and data/snippet_answers.txt.

Run by hand from this folder (python3 make_snippet_corpus.py); the tests read the committed
files. Each source is one or two lines, as MSX programmers write most: a BASIC line, an
assembler comment, a string of the translators' language. Its words come from lists of game,
menu and message words kept apart from the words the detection model was weighed on. The set,
from a fixed seed:
  - 400 Shift_JIS (CP932) sources whose only Japanese is half-width katakana;
  - 1,200 Shift_JIS sources with one word of common kanji;
  - 1,000 EUC-JP and 1,000 UTF-8 sources with one or two words of any kind.

Same record format as make_short_corpus.py: a line "name answer length" and that many bytes;
snippet_answers.txt holds name, answer and the first word of `nkf --guess` and `uchardet`.
"""
import random
import unicodedata

from make_short_corpus import write_corpus

KATAKANA = (
    'ゲームオーバー スタート コンティニュー ハイスコア プレイヤー エネミー ミサイル レーザー '
    'シールド パワーアップ ボーナス ステージクリア ポーズ リトライ セーブ ロード オプション '
    'サウンドテスト ミュージック エフェクト レベル ライフ エネルギー ショップ ゴールド コイン '
    'ダンジョン モンスター ドラゴン スライム ナイト ウィザード プリンセス キング クイーン タワー '
    'ワープ トラップ スイッチ ドア カギ ハンマー ボム ジャンプ ダッシュ アタック ガード ファイア '
    'サンダー ブリザード ヒール ポーション エリクサー マップ ワールド エリア ゾーン ラウンド '
    'タイム ランキング ネーム エントリー メニュー キャンセル イエス ノー オーケー ヨウコソ '
    'ハジメカラ ツヅキカラ ヨロシイデスカ ガンバレ ザンネン オメデトウ ヤッタネ ミス ゴール '
    'ニゲル タタカウ ジュモン ドウグ ソウビ ツヨサ シラベル ハナス オワリ ハイ イイエ '
    'ディスク ドライブ ファイル ロードチュウ セーブシマシタ エラー プリンタ カセット テープ '
    'ジョイパッド トリガー ボタン スペースキー ヲ オシテクダサイ ニュウリョク ナマエ ヒット '
    'クリティカル ダメージ カイフク ケイケンチ レベルアップ ゲット ウラワザ ヒミツ コマンド '
    'スピード パワー テクニック ラッキー アンラッキー ハズレ アタリ ジカン ギレ ノコリ '
    'ステータス アイテムナシ ブキ ヨロイ タテ カブト マホウ ヤクソウ ドクケシ タカラバコ'
).split()

KANJI = (
    '戦士 魔王 城 村 町 宿屋 武器 防具 薬草 経験値 金貨 洞窟 塔 森 海 山 川 島 船 橋 '
    '王様 姫 兵士 騎士 盗賊 僧侶 商人 老人 少年 少女 名前 職業 状態 装備 呪文 特技 逃走 '
    '勝利 敗北 全滅 復活 毒 眠り 混乱 炎 氷 雷 風 光 闇 星 月 太陽 宝石 指輪 鎧 兜 弓 矢 '
    '槍 斧 杖 本 手紙 地下 階段 出口 入口 部屋 壁 床 窓 机 箱 袋 水 火 土 木 金 銀 銅 '
    '鉄 石 砂 草 花 種 肉 魚 卵 続行 中断 再開 確認 変更 追加 削除 検索 置換 印刷 戻る '
    '進む 次へ 閉じる 開く 準備完了 成功 失敗 警告 注意 情報 入力待ち 読込中 保存中 '
    '第一面 最終面 得点表 残り時間 制限時間 持ち物 買う 売る 捨てる 使う 話す 調べる '
    '強さ 賢さ 素早さ 運 守備力 攻撃力 最大値 初期値 合計 平均 一覧 記号 漢字 英数 '
    '自分 相手 味方 敵軍 本拠地 基地 発電所 工場 研究所 宇宙 惑星 銀河 隕石 戦車 '
    '戦闘機 潜水艦 砲台 爆弾 地雷 燃料 弾薬 修理 補給 偵察 作戦 命令 報告 司令官'
).split()

OTHER = (
    'はい いいえ よろしいですか おめでとう ざんねん つづける やめる まえにもどる '
    'にゅうりょくしてください の 数 ここで を押してください 始めます 終わります'
).split()

SNIPPETS = (
    '10 PRINT "{a}"\n',
    '10 A$="{a}"+A$\n',
    '10 LOCATE 5,10:PRINT "{a}"\n',
    '10 \' {a}\n20 GOTO 10\n',
    '100 IF K=1 THEN PRINT "{a}"\n110 RETURN\n',
    '10 DATA {a},{b}\n',
    '10 PRINT "{a}";S\r\n20 GOTO 10\r\n',
    '\tLD HL,MSG\t; {a}\n',
    'MSG:\tDB "{a}",0\n',
    'print "{a}"\n',
    'x=1 ` {a}\r\n',
    '// {a}\nint s = 0;\n',
    '10 INPUT "{a}";A$\r\n',
    '20 ON K GOSUB 100,200 \' {a}\n',
)


def halfwidth(word):
    """A katakana word in half-width katakana, the voiced marks as their own letters."""
    table = {}
    for b in range(0xA1, 0xE0):
        kana = bytes([b]).decode('cp932')
        table[unicodedata.normalize('NFKC', kana)] = kana
    out = []
    for ch in unicodedata.normalize('NFD', word):
        out.append({'\u3099': 'ﾞ', '\u309a': 'ﾟ'}.get(ch) or table[ch])
    return ''.join(out)


def snippet(rng, a, b):
    return rng.choice(SNIPPETS).format(a=a, b=b)


def main():
    rng = random.Random(20261219)
    records = []
    for i in range(400):
        a, b = halfwidth(rng.choice(KATAKANA)), halfwidth(rng.choice(KATAKANA))
        records.append(('kana%04d' % i, 'SJIS', snippet(rng, a, b).encode('cp932')))
    for i in range(1200):
        word = rng.choice(KANJI)
        records.append(('kanji%04d' % i, 'SJIS', snippet(rng, word, 'A').encode('cp932')))
    for answer, codec in (('EUC', 'euc_jp'), ('UTF8', 'utf-8')):
        for i in range(1000):
            words = KANJI + KATAKANA + OTHER
            a, b = rng.choice(words), rng.choice(words)
            records.append(('%s%04d' % (answer.lower(), i), answer, snippet(rng, a, b).encode(codec)))
    write_corpus('snippet', records)

if __name__ == '__main__':
    main()
