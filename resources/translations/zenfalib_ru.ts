<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Выполнить</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;справка...</translation>
    </message>
    <message>
        <source>ZENFA web-site</source>
        <translation>Веб-сайт ZENFA</translation>
    </message>
    <message>
        <source>About ZENFA</source>
        <translation>О программе ZENFA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти из</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Домашняя страница %1...</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>пиксели</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>дюймы</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>points</source>
        <translation>пункты</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>пики</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>проценты</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>пикс</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>дюйм</translation>
    </message>
    <message>
        <source>mm</source>
        <comment>Short</comment>
        <translation>мм</translation>
    </message>
    <message>
        <source>cm</source>
        <comment>Short</comment>
        <translation>см</translation>
    </message>
    <message>
        <source>pt</source>
        <comment>Short</comment>
        <translation>пт</translation>
    </message>
    <message>
        <source>pc</source>
        <comment>Short</comment>
        <translation>пк</translation>
    </message>
</context>
</TS>
